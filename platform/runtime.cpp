// The run time's one way out. A failed check, a normal end, an explicit stop and a terminating
// signal all take the same exit steps: the screen is presented once and the terminal restored,
// every open file is flushed and closed, the printer closed; then the run-time error line (if
// any) goes to standard output and the process ends with the code.
#include "platform/platform.h"
#include "platform/command_line.h"
#include "platform/console_kit.h"
#include "platform/exit_steps.h"
#include "platform/explain.h"

#include <cstdio>
#include <string>

namespace {

bool leaving = false;

// A 16-bit word from a file name, so each source file has a "segment" of its own.
unsigned SegmentOf(const char* fileName) {
    unsigned h = 2166136261u;
    for (const char* p = fileName; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return (h ^ (h >> 16)) & 0xFFFF;
}

}  // namespace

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

ProgramEnded AfterExitSteps(const ProgramEnded& end) {
    RunExitSteps();
    ProgramEnded told = end;
    told.explanation = TakePrintFailureLines() + end.explanation;
    return told;
}

void LeaveProcess(const ProgramEnded& end) {
    IgnoreBrokenPipes();
    WriteError(AfterExitSteps(end).explanation);
    if (!end.message.empty()) WriteOutput(end.message + "\r\n");
    EndProcess(end.exitCode, !end.message.empty());
}

namespace {

// The explanation is taken before the exit steps: a failure inside them must not replace it.
[[noreturn]] void Leave(int code, const std::string& message) {
    EndThroughConsole(ProgramEnded{code, message, TakeFailureLine()});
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

bool ExitStepsUnderWay() { return leaving; }

void StartProgram() {
    InstallSignalHandlers();
    StartPrinter();
}
