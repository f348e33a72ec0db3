// Which console the program talks to: the terminal, started the first time it is needed, or a
// scripted console a test installed.
#include "platform/platform.h"
#include "platform/explain.h"

#include <memory>

std::unique_ptr<Console> MakeTerminalConsole();   // platform/terminal.cpp

namespace {
Console* installed = nullptr;
std::unique_ptr<Console> terminal;
bool breakCheck = true;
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

void CheckBreak(const std::deque<uint16_t>& keys, size_t from) {
    if (!breakCheck) return;
    for (size_t k = from; k < keys.size(); ++k)
        if (keys[k] == KeyBreak) ExitProgram(ExitOnBreak);
}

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
    Screen = {};
    Cursor = {};
}
