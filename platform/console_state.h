// console_state.h - what the run time needs to know of the console (inside platform/ only).
#pragma once

// Presents the screen once and restores the terminal, if the terminal was ever started.
void RestoreConsoleIfStarted();
// True while a scripted console is installed: the program then ends by throwing ProgramEnded.
bool ScriptedConsoleActive();
// While the program works: the screen presented when it is due and a pending signal taken,
// through the console in use; before there is one, the signal alone.
void PresentWhileWorking();
// Standard input and output both reach the user's terminal (on Windows: the console).
bool StandardStreamsAreTerminal();
