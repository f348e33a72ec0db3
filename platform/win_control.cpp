// The console's control events on Windows, the counterpart of the terminating signals on
// Linux. The handler runs on a thread the system starts for it, so it only notes the event;
// the main thread takes it at its next wait or while it works (CheckPendingSignal), and the
// exit steps never run on the handler's thread.
#include "platform/win_console.h"
#include "platform/exit_steps.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <mutex>

namespace {

// Standard output takes bytes as they are, as on Linux: the run-time error line ends in the
// CR LF it writes, which text mode would make CR CR LF. Set before main, so that every way
// out writes so.
const bool rawStandardOutput = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    return true;
}();

std::atomic<bool> closeRequested{false};
std::mutex pendingLock;
std::deque<uint16_t> pendingKeys;   // Ctrl-Break (KeyBreak) and Ctrl-C, in the order they came

constexpr uint16_t KeyCtrlC = CtrlLetterKey('C');

void Queue(uint16_t code) {
    std::lock_guard<std::mutex> hold(pendingLock);
    pendingKeys.push_back(code);
}

// Main thread, break check on: a Ctrl-Break among the pending keys ends the program.
bool TakeBreak() {
    std::lock_guard<std::mutex> hold(pendingLock);
    for (auto k = pendingKeys.begin(); k != pendingKeys.end(); ++k)
        if (*k == KeyBreak) {
            pendingKeys.erase(k);
            return true;
        }
    return false;
}

}  // namespace

bool NoteControlEvent(DWORD event) {
    switch (event) {
    case CTRL_BREAK_EVENT:
        Queue(KeyBreak);
        return false;
    case CTRL_C_EVENT:
        Queue(KeyCtrlC);
        return false;
    case CTRL_CLOSE_EVENT: case CTRL_LOGOFF_EVENT: case CTRL_SHUTDOWN_EVENT:
        closeRequested = true;
        return true;
    default:
        return false;
    }
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    // Returning from a close event lets the system end the process at once; the main thread
    // ends it instead, after the exit steps.
    if (NoteControlEvent(event))
        for (;;) Sleep(INFINITE);
    return TRUE;
}

void TakeControlKeys(std::deque<uint16_t>& keys) {
    std::lock_guard<std::mutex> hold(pendingLock);
    keys.insert(keys.end(), pendingKeys.begin(), pendingKeys.end());
    pendingKeys.clear();
}

void ForgetControlEvents() {
    closeRequested = false;
    std::lock_guard<std::mutex> hold(pendingLock);
    pendingKeys.clear();
}

void InstallSignalHandlers() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

void CheckPendingSignal() {
    // The exit steps already under way finish what they do. The close stays noted, so the exit
    // steps it starts wait for nothing they need not (a print command taking its last bytes).
    if (ExitStepsUnderWay()) return;
    if (closeRequested) ExitProgram(ExitOnHangUp);   // the console's hang-up
    if (BreakCheckOn() && TakeBreak()) ExitProgram(ExitOnBreak);
}

bool SignalPending() { return closeRequested; }

// A write into a pipe whose reader went away fails with an error on Windows; no signal comes.
void IgnoreBrokenPipes() {}
