// printer.cpp - LPT1. The printer is a host file, a device or a command's standard input, named
// by TAVRILON_LPT1 ("|command" pipes into the command) and /dev/lp0 when that is unset. It is
// opened at the first write, not at start, so an absent printer costs nothing until the user
// prints; once it could not be opened every write fails until ClosePrinter, as a printer that
// is off line stays off line for the rest of a print job.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

enum class PrinterStatus { Unopened, Open, Failed };

struct PrinterData {
    PrinterStatus status = PrinterStatus::Unopened;
    int fd = -1;
    FILE* pipe = nullptr;   // set when the printer is a command; fd is then its descriptor
};
PrinterData Printer;

constexpr const char* DefaultPrinterDevice = "/dev/lp0";

void OpenPrinter() {
    const char* named = std::getenv("TAVRILON_LPT1");
    if (named && named[0] == '|') {
        Printer.pipe = popen(named + 1, "w");
        if (Printer.pipe) Printer.fd = fileno(Printer.pipe);
    } else if (named && named[0] != '\0') {
        // A file named by the user is created when missing; output is added to what it holds,
        // as a spool file collects job after job.
        Printer.fd = open(named, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } else {
        // The device is never created: a missing /dev/lp0 is a missing printer.
        Printer.fd = open(DefaultPrinterDevice, O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    Printer.status = Printer.fd >= 0 ? PrinterStatus::Open : PrinterStatus::Failed;
}

// A command that has stopped reading must not end the program with SIGPIPE: the write fails
// with EPIPE instead, and the signal it raised is taken back before it is unblocked.
bool WriteAllBlockingSigpipe(std::string_view bytes) {
    sigset_t sigpipe, previous;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &sigpipe, &previous);
    bool written = true, brokenPipe = false;
    while (!bytes.empty()) {
        ssize_t n = write(Printer.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            brokenPipe = n < 0 && errno == EPIPE;
            written = false;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (brokenPipe && !sigismember(&previous, SIGPIPE)) {
        const timespec noWait{0, 0};
        while (sigtimedwait(&sigpipe, nullptr, &noWait) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

}  // namespace

bool PrinterWrite(std::string_view bytes) {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter();
    if (Printer.status != PrinterStatus::Open) return false;
    return WriteAllBlockingSigpipe(bytes);
}

void ClosePrinter() {
    if (Printer.pipe) pclose(Printer.pipe);   // waits for the command to take the last bytes
    else if (Printer.fd >= 0) close(Printer.fd);
    Printer = {};
}
