// The Windows programs from start to end on wine's console: the first run's screen and
// configuration, a whole listcheck run into the viewer, the viewer's keys, a report that
// cannot be made, and the exit codes. Keys are sent in the forms wine's console on a pty
// turns into key events (F1 as ESC O P; a lone Esc arrives as the Escape key without a
// character, which the programs take from the virtual key).
#include "tests/support/register_fixture.h"
#include "tests/wine_e2e/wine_session.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// Two runs in one folder: the first holds its report (no write or delete sharing), the second
// ends with 5 before it asks anything, and the first's files come out as alone. Once the
// first run's viewer has read the report, a second run goes on.
TEST(WindowsPrograms, ASecondRunInTheFolderEndsWith5UntilTheViewerHasReadTheReport) {
    TempWorld world;
    SmallRegister().Write(world);
    WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), TwoPersonsList());
    PtySession first(WindowsProgram(world, "listcheck"));
    ASSERT_TRUE(WaitForKeyPrompt(first, 16, 10, "  Въведете файла от Социални грижи")) << first.Dump();
    first.TypeKeys("<Enter>");
    ASSERT_TRUE(first.WaitForTextAt(17, 10, "  Въведете файла с протокол")) << first.Dump();
    first.TypeKeys("<Enter>");
    ASSERT_TRUE(first.WaitForText("НАМЕРЕН Е НОМЕР  7001011234")) << first.Dump();
    {
        SCOPED_TRACE("a second run during the first one's pause");
        PtySession second(WindowsProgram(world, "listcheck"));
        ASSERT_TRUE(PressKeyToClose(second)) << second.Dump();   // its console is its own
        ExpectWindowsProgramEnded(second, 5);
        EXPECT_TRUE(second.WaitForText("Runtime error 005 at ")) << second.Dump();
        EXPECT_TRUE(second.ScreenContains("listcheck: another run is using tavrilon.txt (")) << second.Dump();
        EXPECT_EQ(second.Output().find("Въведете"), std::string::npos) << "no prompt came first";
    }
    ASSERT_TRUE(first.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 20000)) << first.Dump();
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), TwoPersonsProtocol());
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
    EXPECT_EQ(ReadFileBytes(world.Path("work/CONFIG")), "C:\\REG\\AREAS\\P00001_B\r\nC:\\REG\\AREAS\\P00002_B\r\n");
    {
        SCOPED_TRACE("a second run once the viewer has read the report");
        PtySession second(WindowsProgram(world, "listcheck"));
        ASSERT_TRUE(WaitForKeyPrompt(second, 16, 10, "  Въведете файла от Социални грижи")) << second.Dump();
        second.TypeKeys("<Esc>");
        ExpectWindowsProgramEnded(second, 0);
    }
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), "") << "the second run replaced it";
    first.TypeKeys("<Down>");
    EXPECT_TRUE(first.WaitForTextAt(2, 2, "ИВАНОВ ИВАН            7001011234 молба за НА N001")) << first.Dump();
    first.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(first, 0);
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
    // Started on its own console, as by a double click: the lines stay until a key comes.
    ASSERT_TRUE(PressKeyToClose(session)) << session.Dump();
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
        {"egncheck", {"--help"}, 0, "--version  show the version and exit"},
        {"namecheck", {"--bogus"}, 2, "namecheck: unknown option '--bogus' (see 'namecheck --help')"},
        {"listcheck", {"extra"}, 2, "listcheck: unexpected argument 'extra' (see 'listcheck --help')"},
    };
    // Through cmd /c, as typed at a command prompt: the console is cmd's too, nothing waits.
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.program) + " " + run.args.front());
        TempWorld world;
        PtySession session(ThroughCmd(world, ProgramExe(run.program), run.args));
        ASSERT_TRUE(session.WaitForText(run.output, WineStartMs)) << session.Dump();
        ExpectWindowsProgramEnded(session, run.code);
        EXPECT_FALSE(session.ScreenContains(KeyToClose)) << session.Dump();
    }
    // Through a shell whose standard output is a file: no console to draw on. The console is
    // the program's own, and the line on standard error waits for a key.
    TempWorld world;
    PtyOptions options = WindowsProgram(world, "listcheck");
    options.args.insert(options.args.begin(), {"-c", "exec \"$0\" \"$1\" >out.txt", options.program});
    options.program = "/bin/sh";
    PtySession session(options);
    ASSERT_TRUE(PressKeyToClose(session)) << session.Dump();
    ExpectWindowsProgramEnded(session, 1);
    EXPECT_TRUE(session.WaitForText("listcheck: standard input and output must be a terminal")) << session.Dump();
    EXPECT_FALSE(HostFileExists(world.Path("work/tavrilon.txt")));
}

// A window of the program's own waits for a key only after a failure it must show; from a
// command prompt (cmd /c) nothing waits.
TEST(WindowsPrograms, AWindowOfItsOwnWaitsForAKeyAfterAFailure) {
    const struct {
        const char* program;
        std::vector<std::string> args;
        int code;
        bool throughCmd;
        bool waits;
    } runs[] = {
        {"namecheck", {"--bogus"}, 2, false, true},
        {"makeregister", {}, 2, false, true},    // the folder missing
        {"namecheck", {"--bogus"}, 2, true, false},
        {"listcheck", {"--version"}, 0, false, false},
        {"viewfile", {"/?"}, 0, false, false},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.program) + (run.throughCmd ? " through cmd" : " on its own console"));
        TempWorld world;
        PtySession session(run.throughCmd ? ThroughCmd(world, ProgramExe(run.program), run.args)
                                          : WindowsProgram(world, run.program, run.args));
        if (run.waits) {
            ASSERT_TRUE(PressKeyToClose(session)) << session.Dump();
        } else {
            ASSERT_TRUE(session.WaitForExit(WineStartMs).exited) << session.Dump();
            EXPECT_FALSE(session.ScreenContains(KeyToClose)) << session.Dump();
        }
        ExpectWindowsProgramEnded(session, run.code);
    }
}

TEST(WindowsPrograms, AWaitingWindowStaysUntilTheKeyComes) {
    TempWorld world;
    PtySession session(WindowsProgram(world, "egncheck", {"extra"}));
    ASSERT_TRUE(session.WaitForText(KeyToClose, WineStartMs)) << session.Dump();
    EXPECT_TRUE(session.ScreenContains("egncheck: unexpected argument 'extra'")) << session.Dump();
    EXPECT_FALSE(session.WaitForExit(1500).exited) << "it ended without a key";
    ASSERT_TRUE(PressKeyToClose(session)) << session.Dump();
    ExpectWindowsProgramEnded(session, 2);
}

// /? and -? are help on Windows, and the help is the Windows one.
TEST(WindowsPrograms, HelpNamesTheWindowsFilesAndTheGuide) {
    const std::string windowsLines[] = {
        "%USERPROFILE%\\tavrilon.cfg",
        "TAVRILON_DRIVE_C",
        "%ProgramData%\\tavrilon\\tavrilon.conf",
        "%APPDATA%\\tavrilon\\tavrilon.conf",
        "TAVRILON_DRIVE_X",
        "printer:NAME, LPT1, \\\\server\\queue",
        "|command",
        "README.txt beside the program is the guide.",
    };
    const struct {
        const char* program;
        const char* option;
    } runs[] = {{"listcheck", "/?"}, {"namecheck", "-?"}, {"egncheck", "--help"}, {"viewfile", "/?"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.program) + " " + run.option);
        TempWorld world;
        PtyOptions options = WindowsProgram(world, run.program, {run.option});
        options.rows = 60;   // the whole text on screen
        PtySession session(options);
        ASSERT_TRUE(session.WaitForText("README.txt beside the program", WineStartMs)) << session.Dump();
        ExpectWindowsProgramEnded(session, 0);
        EXPECT_TRUE(session.ScreenContains(std::string("Usage: ") + run.program)) << session.Dump();
        for (const std::string& line : windowsLines) EXPECT_TRUE(session.ScreenContains(line)) << line << session.Dump();
        for (const char* linuxOnly : {"$TAVRILON", "home folder", "(1)"})
            EXPECT_FALSE(session.ScreenContains(linuxOnly)) << linuxOnly << session.Dump();
    }
}

// Arguments come from the UTF-16 command line, and console text goes out as UTF-16.
TEST(WindowsPrograms, CyrillicFolderAndFileNamesOnTheCommandLine) {
    TempWorld world;
    const std::string folder = world.Path("work/Мария Петрова/рег");
    PtySession made(WindowsProgram(world, "makeregister", {WinePath(folder), "300"}));
    ExpectWindowsProgramEnded(made, 0);
    // The long lines wrap at the 80th column: the screen's rows joined read them whole.
    std::string shown = made.ScreenText();
    std::erase(shown, '\n');
    EXPECT_NE(shown.find("land areas under " + WinePath(folder) + " "), std::string::npos) << made.Dump();
    EXPECT_NE(shown.find("set TAVRILON_DRIVE_R=" + WinePath(folder) + " "), std::string::npos) << made.Dump();
    EXPECT_TRUE(HostFileExists(folder + "/MAIN/FDA_RE04.DBF"));
    EXPECT_TRUE(HostFileExists(folder + "/AREAS/PNU_0001.DBF"));
    // Redirected to a file, the same lines are UTF-8.
    PtyOptions redirected = WindowsProgram(world, "makeregister", {WinePath(folder), "300"});
    redirected.args.insert(redirected.args.begin(), {"-c", "exec \"$0\" \"$@\" >made.txt", redirected.program});
    redirected.program = "/bin/sh";
    PtySession toFile(redirected);
    ExpectWindowsProgramEnded(toFile, 0);
    EXPECT_NE(ReadFileBytes(world.Path("work/made.txt")).find("set TAVRILON_DRIVE_R=" + WinePath(folder) + "\n"),
              std::string::npos);

    const std::string demo = world.Path("work/Мария Петрова/демо");
    PtySession demoSession(WindowsProgram(world, "makedemo", {WinePath(demo)}));
    ExpectWindowsProgramEnded(demoSession, 0);
    EXPECT_TRUE(HostFileExists(demo + "/register/MAIN/SOC.txt"));
    EXPECT_TRUE(HostFileExists(demo + "/home/tavrilon.cfg"));

    WriteFileBytes(world.Path("work/справка.txt"), M("Първи ред на справката\r\nвтори ред\r\n"));
    PtySession viewer(WindowsProgram(world, "viewfile", {"справка.txt"}));
    ASSERT_TRUE(WaitForKeyPrompt(viewer, 2, 2, "Първи ред на справката")) << viewer.Dump();
    EXPECT_FALSE(viewer.ScreenContains("ЛИПСВА")) << viewer.Dump();
    viewer.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(viewer, 0);
}

}  // namespace

// The settings an administrator writes in %ProgramData% and a user in %APPDATA%: a drive of
// the system's file and the register folders of the user's serve without prompts, and no
// configuration is written.
TEST(WindowsPrograms, TheSettingsFilesGiveTheDriveAndTheFoldersWithoutPrompts) {
    TempWorld world;
    SmallRegister().Write(world);
    std::remove(world.Path("home/tavrilon.cfg").c_str());
    WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), TwoPersonsList());
    WriteFileBytes(world.SystemSettings(), "drive R = " + WinePath(world.Path("home/REG")) + "\r\n");
    WriteFileBytes(world.UserSettings(), "\xEF\xBB\xBFmain = R:\\MAIN\r\nnotary = R:\\NOTARY\r\nareas = R:\\AREA\r\n");
    PtySession session(WindowsProgramWithSettings(world, "listcheck"));
    ASSERT_TRUE(WaitForKeyPrompt(session, 16, 10, "  Въведете файла от Социални грижи R:\\MAIN\\SOC.txt")) << session.Dump();
    EXPECT_FALSE(session.ScreenContains("конфигурира"));
    session.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(session, 0);
    EXPECT_FALSE(HostFileExists(world.Path("home/tavrilon.cfg")));
}

TEST(WindowsPrograms, ABadSettingsLineEndsWithExitCode2) {
    TempWorld world;
    WriteFileBytes(world.UserSettings(), "printer = LPT1\r\nprnter = LPT2\r\n");
    PtySession session(WindowsProgramWithSettings(world, "listcheck"));
    ASSERT_TRUE(session.WaitForText("tavrilon.conf:2: unknown setting 'prnter'", WineStartMs)) << session.Dump();
    ExpectWindowsProgramEnded(session, 2);
    EXPECT_FALSE(HostFileExists(world.Path("work/tavrilon.txt")));
}
