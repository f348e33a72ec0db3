// explain.h - the line that says what failed. A run-time error caused by a file operation or a
// table limit is noted where it happens; the exit steps write the note to standard error,
// after the terminal is restored and just before the "Runtime error" line, as
//   listcheck: cannot open C:\BRASK2\FDA_RE04.DBF (/home/ana/BRASK2/FDA_RE04.DBF): No such file or directory
// A failure reported to a caller through an `error` pointer is handed over: the caller may
// handle it (nothing is written) or end the run over it (ClaimHandedOverFailure).
#pragma once

#include <string>
#include <string_view>

// The name the lines begin with (the command line sets it; "tavrilon" until then).
void SetProgramName(std::string_view name);
const std::string& ProgramName();

// A host operation on a DOS name (MIK) failed with errno `hostErrno`. `operation` is the verb
// ("open", "create", "read", "write", "close"), `hostPath` the host file the name resolved to;
// "" finds it again, and for a name that does not resolve shows the part that does and the
// rest as written, or the drive variable that is missing. errno is left as it was.
void NoteFileFailure(std::string_view operation, std::string_view dosName, const std::string& hostPath,
                     int hostErrno);
// The name itself did not resolve (a missing folder, an unmapped drive).
void NoteUnresolvedName(std::string_view operation, std::string_view dosName);
// Any other problem with a file: `before` + the name + its host path + `after` (English), so
// NoteFileProblem("", name, host, " ends inside its header") or
// NoteFileProblem("will not write ", name, host, ": another user's file in a shared folder").
void NoteFileProblem(std::string_view before, std::string_view dosName, const std::string& hostPath,
                     std::string_view after);
// Any other reason, as the whole text after the program name (UTF-8).
void NoteFailureText(std::string_view utf8);
// A second line under the noted failure, program name first too (UTF-8): what the user can do
// about it. It goes with the note it follows.
void AddExplanationLine(std::string_view utf8);

// The last noted failure is now the caller's (see above).
void HandOverFailure();
// Notes a failure that is reported to the caller: note(), then HandOverFailure().
template <class Note>
void NoteHandedOver(Note note) {
    note();
    HandOverFailure();
}
// The caller ends the run over the failure last handed over to it: it is written after all.
// Returns false when there is none.
bool ClaimHandedOverFailure();
void ForgetFailure();

// A print that failed: the text after the program name (UTF-8). Every failed print has a line
// of its own on every way out, before the line above; `print` numbers the prints of the run,
// so the lines keep the order of the prints whenever each failure came to light (a command
// left running is looked at again later).
void NotePrintFailure(int print, std::string_view utf8);
// The lines of the failed prints in order ("" when none), taking them.
std::string TakePrintFailureLines();
void ForgetPrintFailures();

// The line to write ("" when nothing failed), program name first and ending in a newline,
// with the line added under it; taking it clears the note.
std::string TakeFailureLine();
