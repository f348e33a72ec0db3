// Names a POSIX file system tells apart where Windows does not: a report of another case
// beside this run's, and CONFIG. (a trailing dot) beside CONFIG. The run reads and writes its
// own and leaves the other as it was.
#include "check/check.h"
#include "screen/screen.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

namespace {

using PosixNamesTest = RegisterTest;

TEST_F(PosixNamesTest, TheViewerShowsThisRunsReportBesideAStaleCaseTwin) {
    WriteFileBytes(world.Path("work/TAVRILON.TXT"), M("отчет от миналия месец") + "\r\n");
    WriteFileBytes(world.Path("work/tavrilon.txt"), "");
    // The report shown, then Ctrl-K D's default reloads it: the same host file both times.
    ScriptedConsole console("1234<Enter>n<CtrlK>D<Enter><Esc>");
    EXPECT_EQ(RunInProcess([] { RunInteractiveCheck(InteractiveKind::Egn); }).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("work/TAVRILON.TXT")), M("отчет от миналия месец") + "\r\n");
    const std::string firstLine = "Търсене на собственик /наследник/ с ЕГН 1234";
    int shown = 0;
    for (const auto& shot : console.Shots()) {
        const std::string row = ScreenText(shot.cells, 2, 2, 79);
        EXPECT_FALSE(row.starts_with("отчет")) << "the stale twin was shown";
        if (row.starts_with(firstLine)) ++shown;
        EXPECT_EQ(ScreenText(shot.cells, 25).find("Файла не е намерен"), std::string::npos);
    }
    EXPECT_GE(shown, 2) << "in the viewer, before and after Ctrl-K D";
}

TEST_F(PosixNamesTest, ATrailingDotNameBesideTheListingStaysUntouched) {
    const std::string kept = "kept as it was\r\n";
    WriteFileBytes(world.Path("work/CONFIG."), kept);
    WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), "7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n");
    ScriptedConsole console("<Enter><Enter><Esc>");
    EXPECT_EQ(RunInProcess([] { RunListCheck(); }).exitCode, 0);
    EXPECT_EQ(ReadFileBytes("CONFIG"), "C:\\REG\\AREAS\\P00001_B\r\nC:\\REG\\AREAS\\P00002_B\r\n");
    EXPECT_EQ(ReadFileBytes(world.Path("work/CONFIG.")), kept);
}

}  // namespace
