// exit_steps.h - inside platform/ only: what the run time's exit path shares with the
// system's own way of ending a program (signals on Linux, console events on Windows).
#pragma once

// True while the exit steps run: a signal or event that comes then changes nothing.
bool ExitStepsUnderWay();
// A reader that went away must not cut the exit steps short: their writes fail instead.
void IgnoreBrokenPipes();
