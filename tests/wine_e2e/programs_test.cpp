// The Windows programs from start to end on wine's console: the first run's screen and
// configuration, a whole listcheck run into the viewer, the viewer's keys, a report that
// cannot be made, and the exit codes. Keys are sent in the forms wine's console on a pty
// turns into key events (F1 as ESC O P; a lone Esc arrives as the Escape key without a
// character, which the programs take from the virtual key).
#include "tests/support/register_fixture.h"
#include "tests/wine_e2e/wine_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string FirstPrompt = "  Въведете разположението на BRASK3 ";

TEST(WindowsPrograms, FirstRunShowsItsScreenAndWritesTheConfiguration) {
    TempWorld world;
    PtySession session(WindowsProgram(world, "listcheck"));
    ASSERT_TRUE(WaitForKeyPrompt(session, 13, 10, FirstPrompt)) << session.Dump();
    EXPECT_EQ(session.TextAt(10, 20, 44), " Необходимо е да се конфигурира програмата! ");
    EXPECT_EQ(WindowsPcAttrAt(session, 10, 20), 0x4F);
    EXPECT_EQ(session.TextAt(11, 12, 60), " При неправилно конфигуриране изтрийте файла C:\\TAVRILON.CFG");
    EXPECT_EQ(WindowsPcAttrAt(session, 11, 12), 0x17);
    EXPECT_EQ(session.TextAt(13, 46, 9), "C:\\BRASK2");
    EXPECT_EQ(WindowsPcAttrAt(session, 13, 10), 0x1F);
    EXPECT_EQ(WindowsPcAttrAt(session, 13, 46), 0x70);
    EXPECT_EQ(WindowsPcAttrAt(session, 1, 1), 0x17) << "the screen's blue background";

    // Cyrillic typed in UTF-8: wine's console makes it the Unicode character, the program MIK.
    session.Type("D:\\Данни");
    ASSERT_TRUE(session.WaitForTextAt(13, 46, "D:\\Данни ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(14, 10, "  Въведете разположението на BRASKN C:\\BRASK2")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(15, 10, "  Въведете разположението на VRADO  C:\\VRADO")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи ")) << session.Dump();
    EXPECT_EQ(ReadFileBytes(world.Path("home/tavrilon.cfg")),
              M("D:\\Данни") + "\r\nC:\\BRASK2\r\nC:\\VRADO\r\n");
    session.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(session, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), "");
}

TEST(WindowsPrograms, ListCheckRunEndsInTheViewerWithReportProtocolAndConfig) {
    TempWorld world;
    SmallRegister().Write(world);
    WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), TwoPersonsList());
    PtySession session(WindowsProgram(world, "listcheck"));
    ASSERT_TRUE(WaitForKeyPrompt(session, 16, 10, "  Въведете файла от Социални грижи C:\\REG\\MAIN\\SOC.txt"))
        << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForText("НАМЕРЕН Е НОМЕР  7001011234")) << session.Dump();
    // The title frame over the run, in its colours.
    EXPECT_EQ(session.TextAt(10, 15, 51), "╔════ ИЗГОТВЯНЕ НА СПРАВКА ЗА СОЦИАЛНИ ГРИЖИ  ════╗") << session.Dump();
    EXPECT_EQ(WindowsPcAttrAt(session, 10, 15), 0x15);
    EXPECT_EQ(WindowsPcAttrAt(session, 10, 20), 0x5F);
    EXPECT_EQ(session.TextAt(12, 15, 1) + session.TextAt(12, 65, 1), "║║");
    EXPECT_EQ(session.TextAt(15, 15, 1) + session.TextAt(15, 65, 1), "╚╝");
    ASSERT_TRUE(session.WaitForText("НЕ е намерен номер  1111111111", 8000)) << session.Dump();
    ASSERT_TRUE(session.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 10000)) << session.Dump();
    EXPECT_TRUE(session.ScreenContains("РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ"));
    EXPECT_TRUE(session.WaitForTextAt(3, 2, "ИВАНОВ ИВАН            7001011234 молба за НА N001")) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(25, 3, "TAVRILON.TXT")) << session.Dump();
    EXPECT_TRUE(HostFileExists(world.Path("work/BROWSER.SWP")));
    session.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(session, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), TwoPersonsProtocol());
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
    EXPECT_EQ(ReadFileBytes(world.Path("work/CONFIG")), "C:\\REG\\AREAS\\P00001_B\r\nC:\\REG\\AREAS\\P00002_B\r\n");
    EXPECT_FALSE(HostFileExists(world.Path("work/BROWSER.SWP")));
}

TEST(WindowsPrograms, ViewerScrollsShowsItsHelpAndLeavesWithEscape) {
    TempWorld world;
    WriteReport(world.Work());
    PtySession session(WindowsProgram(world, "viewfile", {"otchet.txt"}));
    ASSERT_TRUE(WaitForKeyPrompt(session, 25, 3, ReportStatus)) << session.Dump();
    RunViewerScenario(session, [&](int row, int col) { return WindowsPcAttrAt(session, row, col); });
    EXPECT_TRUE(HostFileExists(world.Path("work/BROWSER.SWP")));

    session.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(session, 0);
    EXPECT_FALSE(HostFileExists(world.Path("work/BROWSER.SWP")));
}

TEST(WindowsPrograms, ADirectoryNamedLikeTheReportEndsWithRunTimeError5) {
    TempWorld world;
    MakeDirs(world.Path("work/tavrilon.txt"));
    PtySession session(WindowsProgram(world, "listcheck"));
    ExpectWindowsProgramEnded(session, 5);
    // The console draws the line after the program's end, on the user's screen buffer.
    EXPECT_TRUE(session.WaitForText("Runtime error 005 at ")) << session.Dump();
    EXPECT_TRUE(session.ScreenContains("listcheck: cannot create tavrilon.txt")) << session.Dump();
    EXPECT_EQ(session.Output().find("Въведете"), std::string::npos) << "no prompt came first";
    EXPECT_FALSE(HostFileExists(world.Path("home/tavrilon.cfg")));
}

// What the command line answers; standard output not on a console ends a full-screen program.
TEST(WindowsPrograms, ExitCodes) {
    const struct {
        const char* program;
        std::vector<std::string> args;
        int code;
        std::string output;   // what the terminal shows first
    } runs[] = {
        {"listcheck", {"--version"}, 0, "listcheck (tavrilon) " TAVRILON_VERSION},
        {"viewfile", {"--version"}, 0, "viewfile (tavrilon) " TAVRILON_VERSION},
        {"egncheck", {"--help"}, 0, "Usage: egncheck"},
        {"namecheck", {"--bogus"}, 2, "namecheck: unknown option '--bogus' (see 'namecheck --help')"},
        {"listcheck", {"extra"}, 2, "listcheck: unexpected argument 'extra' (see 'listcheck --help')"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.program) + " " + run.args.front());
        TempWorld world;
        PtySession session(WindowsProgram(world, run.program, run.args));
        ASSERT_TRUE(session.WaitForText(run.output, WineStartMs)) << session.Dump();
        ExpectWindowsProgramEnded(session, run.code);
    }
    // Through a shell whose standard output is a file: no console to draw on.
    TempWorld world;
    PtyOptions options = WindowsProgram(world, "listcheck");
    options.args.insert(options.args.begin(), {"-c", "exec \"$0\" \"$1\" >out.txt", options.program});
    options.program = "/bin/sh";
    PtySession session(options);
    ExpectWindowsProgramEnded(session, 1);
    EXPECT_TRUE(session.WaitForText("listcheck: standard input and output must be a terminal")) << session.Dump();
    EXPECT_FALSE(HostFileExists(world.Path("work/tavrilon.txt")));
}

}  // namespace
