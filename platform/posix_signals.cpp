// The terminating signals on Linux: the handler only notes the signal, and the waits and the
// work look at it, so the exit steps always run on the program's own path.
#include "platform/platform.h"
#include "platform/exit_steps.h"
#include "platform/posix_signals.h"

#include <cerrno>
#include <csignal>
#include <poll.h>

namespace {

// The signals that end the program through the exit steps with 128 + their number. The fault
// signals (SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS) keep their default action.
constexpr int TerminatingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,
                                      SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ};

volatile std::sig_atomic_t pendingSignal = 0;

// The first signal wins: a second one while the first is on its way changes nothing.
void OnTerminatingSignal(int sig) {
    if (pendingSignal == 0) pendingSignal = sig;
}

}  // namespace

sigset_t TerminatingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : TerminatingSignals) sigaddset(&set, sig);
    return set;
}

void InstallSignalHandlers() {
    // No SA_RESTART: a system call the signal lands in returns EINTR, and its caller looks at
    // the pending signal. A signal a parent blocked would never arrive, so they are unblocked.
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    action.sa_mask = TerminatingSignalSet();
    action.sa_flags = 0;
    for (int sig : TerminatingSignals) sigaction(sig, &action, nullptr);
    const sigset_t set = TerminatingSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void CheckPendingSignal() {
    // The exit steps already under way finish what they do, whatever came meanwhile. The
    // signal stays noted: the exit steps it starts wait for nothing they need not (a print
    // command still taking its last bytes).
    if (pendingSignal == 0 || ExitStepsUnderWay()) return;
    ExitProgram(128 + pendingSignal);
}

bool SignalPending() { return pendingSignal != 0; }

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

int WaitForDescriptors(pollfd* fds, int count, int timeoutMs) {
    // The signals are blocked from the last look at the flag until ppoll unblocks them, so
    // one that comes in between still ends the wait.
    const sigset_t set = TerminatingSignalSet();
    sigset_t outside;
    sigprocmask(SIG_BLOCK, &set, &outside);
    int ready = 0;
    if (pendingSignal == 0) {
        const timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        ready = ppoll(fds, static_cast<nfds_t>(count), timeoutMs < 0 ? nullptr : &limit, &outside);
    }
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    CheckPendingSignal();
    return ready > 0 ? ready : 0;
}

bool WaitForDescriptor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    return WaitForDescriptors(&p, 1, timeoutMs) > 0;
}
