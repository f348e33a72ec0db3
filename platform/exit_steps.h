// exit_steps.h - inside platform/ only: the run time's exit path as the consoles and the
// system's own way of ending a program (signals on Linux, console events on Windows) share it.
#pragma once

#include "platform/platform.h"

// True while the exit steps run: a signal or event that comes then changes nothing.
bool ExitStepsUnderWay();
// A reader that went away must not cut the exit steps short: their writes fail instead.
void IgnoreBrokenPipes();

// The exit steps' first step: presents the screen once and restores the console, if one was
// ever started.
void RestoreConsoleIfStarted();
// The end of the program through the console in use; before there is one, LeaveProcess.
[[noreturn]] void EndThroughConsole(const ProgramEnded& end);
