// The printer port on Linux (the rules of both systems are in printer.cpp): a file or a device
// such as /dev/lp0 (the default when it exists), or the standard input of a command run by
// /bin/sh.
//
// A device or a FIFO is opened without waiting for a reader (a FIFO nothing reads yet is a
// printer that cannot be opened), and a write that would block waits where a signal still
// ends the program. A command's standard output goes to /dev/null and its standard error into
// a pipe the program empties whenever it writes to the command or waits for it, so neither
// reaches the terminal and a command that says much never blocks.
#include "platform/platform.h"
#include "platform/printer_port.h"
#include "platform/posix_signals.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int CommandPollMs = 50;

// A command of a print: its process and the pipe of its standard error, of which the first
// line is kept and the rest read and dropped.
struct PrintCommand {
    pid_t pid = -1;
    int errors = -1;
    ErrorLine firstLine;
    int print = 0;
};

struct PortData {
    int fd = -1;            // the file or device, or the pipe into the command
    PrintCommand command;   // pid set when the printer is a command
};
PortData Port;
std::vector<PrintCommand> LeftRunning;
std::string PortFailure;

// Reads what the command has written to its standard error so far, without waiting; at its
// end the pipe is closed.
void DrainErrors(PrintCommand& c) {
    char buffer[4096];
    while (c.errors >= 0) {
        const ssize_t n = read(c.errors, buffer, sizeof buffer);
        if (n > 0) {
            c.firstLine.Keep(std::string_view(buffer, static_cast<size_t>(n)));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno == EAGAIN) return;
            close(c.errors);
            c.errors = -1;
        }
    }
}

void Forget(PrintCommand& c) {
    if (c.errors >= 0) close(c.errors);
    c = {};
}

std::string StatusText(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// The outcome of a command that has ended with `status`; what it wrote last is read first.
CommandOutcome Ended(PrintCommand& c, int status) {
    DrainErrors(c);
    CommandOutcome outcome;
    outcome.print = c.print;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome.how = CommandOutcome::Failed;
        outcome.reason = c.firstLine.Reason(StatusText(status));
    }
    Forget(c);
    return outcome;
}

// True when the command has ended, its status in `status`.
bool HasEnded(const PrintCommand& c, int& status) {
    pid_t r;
    while ((r = waitpid(c.pid, &status, WNOHANG)) < 0 && errno == EINTR) {}
    return r != 0;
}

// The command runs under /bin/sh with the pipe as its standard input, /dev/null as its
// standard output and the error pipe as its standard error, every signal at its default and
// none blocked, whatever this program was doing when the print began.
bool StartCommand(const char* command, int& writeEnd, PrintCommand& c, std::string& whyNot) {
    int input[2], errors[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        whyNot = std::strerror(errno);
        return false;
    }
    if (pipe2(errors, O_CLOEXEC) != 0) {
        whyNot = std::strerror(errno);
        close(input[0]);
        close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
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
    const int spawned = posix_spawn(&pid, shell, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    close(errors[1]);
    if (spawned != 0) {
        whyNot = std::string("cannot start ") + shell + ": " + std::strerror(spawned);
        close(input[1]);
        close(errors[0]);
        return false;
    }
    fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
    fcntl(errors[0], F_SETFL, fcntl(errors[0], F_GETFL) | O_NONBLOCK);
    writeEnd = input[1];
    c.pid = pid;
    c.errors = errors[0];
    return true;
}

// A command that has stopped reading must not end the program with SIGPIPE: the write fails
// with EPIPE instead, and the signal it raised is taken back before it is unblocked.
bool WriteBlockingBrokenPipes(std::string_view bytes) {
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
            // Waiting for the printer to take more, and emptying the command's error pipe,
            // which the command may be waiting on.
            pollfd ends[2] = {{Port.fd, POLLOUT, 0}, {Port.command.errors, POLLIN, 0}};
            WaitForDescriptors(ends, 2, -1);
            DrainErrors(Port.command);
            continue;
        }
        if (n <= 0) {
            brokenPipe = n < 0 && errno == EPIPE;
            PortFailure = n < 0 ? std::strerror(errno) : "the printer took no more bytes";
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

// The port's command, if any, handed to the list of those left to finish.
void LeaveCommandRunning() {
    if (Port.command.pid > 0) LeftRunning.push_back(Port.command);
    Port.command = {};
}

}  // namespace

std::string ParallelPortPrinter() {
    struct stat st;
    return stat("/dev/lp0", &st) == 0 ? "/dev/lp0" : "";
}

// Without waiting (for a reader, for a carrier).
PortOpening OpenPrinterPort(const std::string& hostName, bool create) {
    Port.fd = open(hostName.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (Port.fd >= 0) return PortOpening::Opened;
    PortFailure = std::strerror(errno);
    return errno == ENOENT ? PortOpening::Missing : PortOpening::Failed;
}

bool StartPrintCommand(const std::string& command, int print, std::string& whyNot) {
    Port.command.print = print;
    if (StartCommand(command.c_str(), Port.fd, Port.command, whyNot)) return true;
    Port.command = {};
    return false;
}

bool WriteToPrinterPort(std::string_view bytes) {
    const bool written = WriteBlockingBrokenPipes(bytes);
    DrainErrors(Port.command);
    return written;
}

CommandOutcome FinishPrintCommand(int waitMs) {
    if (Port.fd >= 0) close(Port.fd);   // the end of its input: the job handed over
    Port.fd = -1;
    PrintCommand& c = Port.command;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        if (HasEnded(c, status)) return Ended(c, status);   // which forgets the command
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Woken by its error output too, which is read at once, or the command could block on it.
        WaitForDescriptor(c.errors, POLLIN, static_cast<int>(std::min<long long>(left.count(), CommandPollMs)));
        DrainErrors(c);
        PresentWhileWorking();
    }
    CommandOutcome running;
    running.how = CommandOutcome::Running;
    running.print = c.print;
    LeaveCommandRunning();
    return running;
}

std::vector<CommandOutcome> ReapPrintCommands() {
    std::vector<CommandOutcome> failed;
    for (auto c = LeftRunning.begin(); c != LeftRunning.end();) {
        int status = 0;
        DrainErrors(*c);
        if (!HasEnded(*c, status)) {
            ++c;
            continue;
        }
        if (CommandOutcome outcome = Ended(*c, status); outcome.how == CommandOutcome::Failed)
            failed.push_back(outcome);
        c = LeftRunning.erase(c);
    }
    return failed;
}

std::string PortFailureReason() { return PortFailure; }

void ClosePrinterPort() {
    const int fd = Port.fd;
    Port.fd = -1;
    if (fd >= 0) close(fd);   // for a command: the end of its input, the job handed over
    LeaveCommandRunning();
}
