// printer.cpp - LPT1. The printer is a host file, a device or a command's standard input, named
// by TAVRILON_LPT1 ("|command" pipes into the command) and /dev/lp0 when that is unset.
//
// A device, a FIFO or an existing file is opened as the program starts, without waiting for a
// reader (a FIFO nothing reads yet is a printer that cannot be opened). A file that does not
// exist yet is created at the first write, so a run that prints nothing leaves nothing behind;
// a command is started at the first write of each print job and closed, which hands the job
// over, at its end. Once the printer could not be opened every write fails until ClosePrinter,
// as a printer that is off line stays off line.
#include "platform/platform.h"
#include "platform/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

enum class PrinterStatus { Unopened, Open, Failed };

struct PrinterData {
    PrinterStatus status = PrinterStatus::Unopened;
    int fd = -1;
    pid_t command = -1;   // set when the printer is a command; fd is then the pipe into it
};
PrinterData Printer;

constexpr const char* DefaultPrinterDevice = "/dev/lp0";
constexpr int CommandPollMs = 50;

const char* PrinterName() {
    const char* named = std::getenv("TAVRILON_LPT1");
    return named && named[0] != '\0' ? named : nullptr;
}

bool IsCommand(const char* named) { return named && named[0] == '|'; }

// A device or a FIFO is opened without waiting (for a reader, for a carrier), and writes to it
// that would block wait in WaitForDescriptor instead, where a signal still ends the program.
int OpenPrinterPath(const char* path, bool create) {
    return open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
}

// The command runs under /bin/sh with the pipe as its standard input and the terminal's
// output and error, every signal at its default and none blocked, whatever this program was
// doing when the job began.
pid_t StartCommand(const char* command, int& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // Nothing else of this program's: a descriptor it inherited without close-on-exec either.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char shell[] = "/bin/sh", dashC[] = "-c";
    char* argv[] = {shell, dashC, const_cast<char*>(command), nullptr};
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, shell, &actions, &attributes, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    if (!started) {
        close(ends[1]);
        return -1;
    }
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    writeEnd = ends[1];
    return pid;
}

void OpenPrinter(bool atStart) {
    const char* named = PrinterName();
    if (IsCommand(named)) {
        if (atStart) return;   // started by the first write of a job
        Printer.command = StartCommand(named + 1, Printer.fd);
    } else if (named) {
        // A file named by the user is created when missing; output is added to what it holds,
        // as a spool file collects job after job.
        Printer.fd = OpenPrinterPath(named, !atStart);
        if (atStart && Printer.fd < 0 && errno == ENOENT) return;   // made at the first write
    } else {
        // The device is never created: a missing /dev/lp0 is a missing printer.
        Printer.fd = OpenPrinterPath(DefaultPrinterDevice, false);
    }
    Printer.status = Printer.fd >= 0 ? PrinterStatus::Open : PrinterStatus::Failed;
}

// A command that has stopped reading must not end the program with SIGPIPE: the write fails
// with EPIPE instead, and the signal it raised is taken back before it is unblocked. A printer
// that cannot take more bytes yet is waited for; that is no failure.
bool WriteAllBlockingSigpipe(std::string_view bytes) {
    sigset_t sigpipe, previous;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &sigpipe, &previous);
    bool written = true, brokenPipe = false;
    while (!bytes.empty()) {
        ssize_t n = write(Printer.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            CheckPendingSignal();
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            WaitForDescriptor(Printer.fd, POLLOUT, -1);
            continue;
        }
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

// Waits for the command to take the last bytes and end, in short polls. A terminating signal,
// also the one that started the exit steps, ends the wait (and, outside the exit steps, the
// program): the command has its input by then and finishes on its own.
void AwaitCommand(pid_t pid) {
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0 && !SignalPending())
        WaitForDescriptor(-1, 0, CommandPollMs);
}

}  // namespace

void StartPrinter() {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(true);
}

bool PrinterWrite(std::string_view bytes) {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(false);
    if (Printer.status != PrinterStatus::Open) return false;
    return WriteAllBlockingSigpipe(bytes);
}

void EndPrintJob() {
    if (Printer.command > 0) ClosePrinter();
}

void ClosePrinter() {
    const PrinterData was = Printer;
    Printer = {};
    if (was.fd >= 0) close(was.fd);   // for a command: the end of its input, the job handed over
    if (was.command > 0) AwaitCommand(was.command);
}
