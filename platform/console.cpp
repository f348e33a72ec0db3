// Which console the program talks to: the terminal, started the first time it is needed, or a
// scripted console a test installed.
#include "platform/platform.h"
#include "platform/console_kit.h"
#include "platform/exit_steps.h"
#include "platform/explain.h"

#include <algorithm>
#include <memory>

namespace {
Console* installed = nullptr;
std::unique_ptr<Console> terminal;
bool breakCheck = true;

// The Esc that stops a long reading: watched for from fromMs on, while watching.
struct StopByEscape {
    bool watching = false;
    uint64_t fromMs = 0;
    bool stopped = false;
};
StopByEscape stopByEscape;

}  // namespace

Console& ActiveConsole() {
    if (installed) return *installed;
    if (!terminal) {
        InstallSignalHandlers();
        terminal = MakeTerminalConsole();
    }
    return *terminal;
}

void SetConsole(Console* console) { installed = console; }

void SetBreakCheck(bool on) { breakCheck = on; }
bool BreakCheckOn() { return breakCheck; }

void TakeStoppingEscape(std::deque<uint16_t>& keys, size_t from) {
    StopByEscape& s = stopByEscape;
    if (!s.watching || s.stopped || ActiveConsole().NowMs() < s.fromMs) return;
    const auto esc = std::find(keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end(), KeyEsc);
    if (esc == keys.end()) return;
    keys.erase(esc);
    s.stopped = true;
}

void CheckBreak(std::deque<uint16_t>& keys, size_t from) {
    TakeStoppingEscape(keys, from);
    if (!breakCheck) return;
    for (size_t k = from; k < keys.size(); ++k)
        if (keys[k] == KeyBreak) ExitProgram(ExitOnBreak);
}

void StartStoppableReading(int afterMs) {
    stopByEscape = {true, ActiveConsole().NowMs() + static_cast<uint64_t>(afterMs), false};
}

bool ReadingStopped() { return stopByEscape.stopped; }

void EndStoppableReading() { stopByEscape = {}; }

namespace {

// The console in use, without starting the terminal: none before the first use of one.
Console* StartedConsole() { return installed ? installed : terminal.get(); }

}  // namespace

void RestoreConsoleIfStarted() {
    if (Console* console = StartedConsole()) console->Restore();
}

void PresentWhileWorking() {
    if (Console* console = StartedConsole()) console->PresentIfDue();
    else CheckPendingSignal();
}

void EndThroughConsole(const ProgramEnded& end) {
    if (Console* console = StartedConsole()) console->EndProgram(end);
    LeaveProcess(end);
}

void ResetPlatform() {
    CloseAllOpenFiles();
    ForgetFailure();
    ClosePrinter();
    ForgetPrintFailures();
    breakCheck = true;
    stopByEscape = {};
    Screen = {};
    Cursor = {};
}
