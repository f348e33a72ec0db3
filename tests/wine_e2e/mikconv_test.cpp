// mikconv.exe on wine's console: a report shown on the console comes out as its characters
// (WriteConsoleW), and a list is made, replaced whole and left alone on a failure in a folder
// with a Cyrillic name, through the Windows file calls.
#include "tests/wine_e2e/wine_session.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(WindowsPrograms, MikconvShowsAReportOnTheConsoleAsItsCharacters) {
    TempWorld world;
    WriteReport(world.Work());
    PtySession session(WindowsProgram(world, "mikconv", {"--from-mik", "OTCHET.TXT", "-"}));
    ASSERT_TRUE(session.WaitForText(ReportLine(60), WineStartMs)) << session.Dump();
    EXPECT_TRUE(session.ScreenContains(ReportLine(59)));
    ExpectWindowsProgramEnded(session, 0);
    EXPECT_EQ(session.Output().find("\xC3\x90"), std::string::npos) << "no UTF-8 bytes shown as code page 437";
}

TEST(WindowsPrograms, MikconvMakesAListInACyrillicFolderWholeOrNotAtAll) {
    TempWorld world;
    const std::string folder = world.Path("Социални грижи");
    const std::string csv = "ЕГН;Име\n7001011234;Петрова Мария\n142011234;Иван\n";
    const std::string list = ListLine("7001011234", "Петрова Мария") + ListLine("0142011234", "Иван");
    WriteFileBytes(folder + "/spisak.csv", csv);
    WriteFileBytes(folder + "/SOC.txt", "1111111111OLD\r\n");
    {
        PtyOptions options = WindowsProgram(world, "mikconv", {"--list", "spisak.csv", "SOC.txt"});
        options.workDir = folder;
        PtySession session(options);
        // The note goes to the console through WriteConsoleW as well (80 columns wrap it).
        ASSERT_TRUE(session.WaitForText("mikconv: spisak.csv, line 3: EGN 142011234 has 9 digits", WineStartMs))
            << session.Dump();
        ExpectWindowsProgramEnded(session, 0);
    }
    EXPECT_EQ(ReadFileBytes(folder + "/SOC.txt"), list);
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"spisak.csv", "SOC.txt"}));

    WriteFileBytes(folder + "/spisak.csv", csv + "8001011234;Müller\n");
    PtyOptions options = WindowsProgram(world, "mikconv", {"--list", "spisak.csv", "SOC.txt"});
    options.workDir = folder;
    PtySession session(options);
    ASSERT_TRUE(PressKeyToClose(session)) << session.Dump();   // its console is its own
    ExpectWindowsProgramEnded(session, 1);
    EXPECT_TRUE(session.WaitForText("line 4, column 13: ")) << session.Dump();
    EXPECT_EQ(ReadFileBytes(folder + "/SOC.txt"), list);
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"spisak.csv", "SOC.txt"})) << "no new file left beside it";
}

}  // namespace
