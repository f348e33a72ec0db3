// The normal end of every check program: the report of the run shown in the viewer.
#include "check/check.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

void FinishRun() {
    CloseText(ReportFile);
    ClearWindow();
    // The report was created as "tavrilon.txt"; names are not case-sensitive.
    ViewFile("TAVRILON.TXT");
    SetBackground(1);
    SetForeground(15);
    CursorNormal();
    ClearWindow();
    ExitProgram(0);
}
