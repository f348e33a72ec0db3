// The printer port on Linux (the rules of both systems are in printer.cpp): a file or a device
// such as /dev/lp0 (the default), or the standard input of a command run by /bin/sh.
//
// A device or a FIFO is opened without waiting for a reader (a FIFO nothing reads yet is a
// printer that cannot be opened), and a write that would block waits where a signal still
// ends the program.
#include "platform/platform.h"
#include "platform/printer_port.h"
#include "platform/posix_signals.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct PortData {
    int fd = -1;
    pid_t command = -1;   // set when the printer is a command; fd is then the pipe into it
};
PortData Port;

constexpr int CommandPollMs = 50;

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

// Waits for the command to take the last bytes and end, in short polls. A terminating signal,
// also the one that started the exit steps, ends the wait (and, outside the exit steps, the
// program): the command has its input by then and finishes on its own.
void AwaitCommand(pid_t pid) {
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0 && !SignalPending())
        WaitForDescriptor(-1, 0, CommandPollMs);
}

}  // namespace

const char* const DefaultPrinterDevice = "/dev/lp0";

// Without waiting (for a reader, for a carrier).
PortOpening OpenPrinterPort(const std::string& hostName, bool create) {
    Port.fd = open(hostName.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (Port.fd >= 0) return PortOpening::Opened;
    return errno == ENOENT ? PortOpening::Missing : PortOpening::Failed;
}

bool StartPrintCommand(const std::string& command) {
    Port.command = StartCommand(command.c_str(), Port.fd);
    return Port.command > 0;
}

// A command that has stopped reading must not end the program with SIGPIPE: the write fails
// with EPIPE instead, and the signal it raised is taken back before it is unblocked. A printer
// that cannot take more bytes yet is waited for; that is no failure.
bool WriteToPrinterPort(std::string_view bytes) {
    sigset_t sigpipe, previous;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &sigpipe, &previous);
    bool written = true, brokenPipe = false;
    while (!bytes.empty()) {
        ssize_t n = write(Port.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            CheckPendingSignal();
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            WaitForDescriptor(Port.fd, POLLOUT, -1);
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

void ClosePrinterPort() {
    const PortData was = Port;
    Port = {};
    if (was.fd >= 0) close(was.fd);   // for a command: the end of its input, the job handed over
    if (was.command > 0) AwaitCommand(was.command);
}
