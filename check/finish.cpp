// The normal end of every check program: the report of the run shown in the viewer.
#include "check/check.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

void FinishRun() {
    const std::string reportHost = ReportFile.file.hostPath;
    // Still held: another run may replace the report only once the viewer has read it.
    CloseTextKeepingHold(ReportFile);
    ClearWindow();
    // Shown under its upper-case name, but as the very host file StartUp created: a stale
    // "TAVRILON.TXT" beside this run's "tavrilon.txt" is not the report.
    ViewFile("TAVRILON.TXT", reportHost);
    SetBackground(1);
    SetForeground(15);
    CursorNormal();
    ClearWindow();
    ExitProgram(0);
}
