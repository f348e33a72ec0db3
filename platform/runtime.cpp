// The run time's one way out. A failed check, a normal end, an explicit stop and a terminating
// signal all take the same exit steps: the screen is presented once and the terminal restored,
// every open file is flushed and closed, the printer closed; then the run-time error line (if
// any) goes to standard output and the process ends with the code.
#include "platform/platform.h"
#include "platform/console_state.h"
#include "platform/explain.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>

namespace {

// The signals that end the program through the exit steps with 128 + their number. The fault
// signals (SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS) keep their default action.
constexpr int TerminatingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,
                                      SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ};

volatile std::sig_atomic_t pendingSignal = 0;
bool leaving = false;

// The first signal wins: a second one while the first is on its way changes nothing.
void OnTerminatingSignal(int sig) {
    if (pendingSignal == 0) pendingSignal = sig;
}

sigset_t TerminatingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : TerminatingSignals) sigaddset(&set, sig);
    return set;
}

// A 16-bit word from a file name, so each source file has a "segment" of its own.
unsigned SegmentOf(const char* fileName) {
    unsigned h = 2166136261u;
    for (const char* p = fileName; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return (h ^ (h >> 16)) & 0xFFFF;
}

void RunExitSteps() {
    // A failure inside the exit steps (a flush that cannot write) must not start them again.
    if (leaving) return;
    leaving = true;
    RestoreConsoleIfStarted();
    EraseSwapFilesAtExit();
    CloseAllOpenFiles();
    ClosePrinter();
    leaving = false;
}

[[noreturn]] void Leave(int code, const std::string& message) {
    const std::string explanation = TakeFailureLine();   // before a failure in the exit steps
    // A reader that went away must not cut the exit steps short: their writes fail instead.
    if (!ScriptedConsoleActive()) std::signal(SIGPIPE, SIG_IGN);
    RunExitSteps();
    if (ScriptedConsoleActive()) throw ProgramEnded{code, message, explanation};
    std::fputs(explanation.c_str(), stderr);
    if (!message.empty()) {
        std::fputs(message.c_str(), stdout);
        std::fputs("\r\n", stdout);
    }
    std::fflush(stdout);
    std::exit(code);
}

}  // namespace

std::string RunErrorText(int code, std::source_location at) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code,
                  SegmentOf(at.file_name()), static_cast<unsigned>(at.line() * 16 + at.column()) & 0xFFFF);
    return text;
}

void RunError(int code, std::source_location at) { Leave(code, RunErrorText(code, at)); }

void ExitProgram(int code) { Leave(code, ""); }

void InstallSignalHandlers() {
    // No SA_RESTART: a system call the signal lands in returns EINTR, and its caller looks at
    // the pending signal. A signal a parent blocked would never arrive, so they are unblocked.
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    action.sa_mask = TerminatingSet();
    action.sa_flags = 0;
    for (int sig : TerminatingSignals) sigaction(sig, &action, nullptr);
    const sigset_t set = TerminatingSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void CheckPendingSignal() {
    // The exit steps already under way finish what they do, whatever came meanwhile. The
    // signal stays noted: the exit steps it starts wait for nothing they need not (a print
    // command still taking its last bytes).
    if (pendingSignal == 0 || leaving) return;
    ExitProgram(128 + pendingSignal);
}

bool SignalPending() { return pendingSignal != 0; }

void StartProgram() {
    InstallSignalHandlers();
    StartPrinter();
}

bool WaitForDescriptor(int fd, short events, int timeoutMs) {
    // The signals are blocked from the last look at the flag until ppoll unblocks them, so
    // one that comes in between still ends the wait.
    const sigset_t set = TerminatingSet();
    sigset_t outside;
    sigprocmask(SIG_BLOCK, &set, &outside);
    int ready = 0;
    if (pendingSignal == 0) {
        pollfd p{fd, events, 0};
        const timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        ready = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &outside);
    }
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    CheckPendingSignal();
    return ready > 0;
}
