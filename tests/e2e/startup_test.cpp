// The first run of a check program in a real terminal: the configuration prompts, Cyrillic
// typed in UTF-8, the files written, and every way the start can end.
#include "tests/e2e/pty_harness.h"
#include "tests/support/support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

PtyOptions ListCheck() {
    PtyOptions options;
    options.program = ProgramPath("listcheck");
    return options;
}

void ExpectTerminalRestored(const PtySession& session) {
    termios modes = session.Modes();
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(session.CursorVisible());
}

TEST(StartUpE2E, FirstRunAsksTheDirectoriesAndWritesTheConfiguration) {
    PtySession session(ListCheck());
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    EXPECT_EQ(session.TextAt(10, 20, 44), " Необходимо е да се конфигурира програмата! ");
    EXPECT_EQ(session.PcAttrAt(10, 20), 0x4F);
    EXPECT_EQ(session.TextAt(11, 12, 60), " При неправилно конфигуриране изтрийте файла C:\\TAVRILON.CFG");
    EXPECT_EQ(session.PcAttrAt(11, 12), 0x17);
    EXPECT_EQ(session.TextAt(13, 46, 9), "C:\\BRASK2");
    EXPECT_EQ(session.PcAttrAt(13, 10), 0x1F);
    EXPECT_EQ(session.PcAttrAt(13, 46), 0x70);

    session.Type("D:\\Данни");
    ASSERT_TRUE(session.WaitForTextAt(13, 46, "D:\\Данни ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(14, 10, "  Въведете разположението на BRASKN C:\\BRASK2")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(15, 10, "  Въведете разположението на VRADO  C:\\VRADO")) << session.Dump();
    session.TypeKeys("<Enter>");
    // The configuration is written before listcheck asks for its list.
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи ")) << session.Dump();
    EXPECT_EQ(ReadFileBytes(session.Home() + "/tavrilon.cfg"),
              M("D:\\Данни") + "\r\nC:\\BRASK2\r\nC:\\VRADO\r\n");
    session.TypeKeys("<Esc>");
    ExitStatus status = session.WaitForExit();
    EXPECT_TRUE(status.exited) << status.Describe();
    EXPECT_EQ(status.code, 0);
    ExpectTerminalRestored(session);
}

TEST(StartUpE2E, EscapeAtTheSecondPromptLeavesNoConfiguration) {
    PtySession session(ListCheck());
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(14, 10, "  Въведете разположението на BRASKN ")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExitStatus status = session.WaitForExit();
    EXPECT_TRUE(status.exited) << status.Describe();
    EXPECT_EQ(status.code, 0);
    EXPECT_FALSE(HostFileExists(session.Home() + "/tavrilon.cfg"));
    EXPECT_EQ(ReadFileBytes(session.WorkDir() + "/tavrilon.txt"), "");
    ExpectTerminalRestored(session);
}

TEST(StartUpE2E, AReportThatCannotBeCreatedEndsWithRunTimeError5) {
    const struct { const char* name; void (*spoil)(const std::string& work); } cases[] = {
        {"a directory named tavrilon.txt", [](const std::string& work) { MakeDirs(work + "/tavrilon.txt"); }},
        {"no write permission", [](const std::string& work) { chmod(work.c_str(), 0555); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() == 0 && std::string(c.name) == "no write permission") continue;   // root writes anyway
        TempWorld world;
        c.spoil(world.Work());
        PtyOptions options = ListCheck();
        options.home = world.Home();
        options.workDir = world.Work();
        PtySession session(options);
        ExitStatus status = session.WaitForExit();
        chmod(world.Work().c_str(), 0755);
        EXPECT_TRUE(status.exited) << status.Describe();
        EXPECT_EQ(status.code, 5);
        EXPECT_NE(session.Output().find("Runtime error 005 at "), std::string::npos);
        EXPECT_EQ(session.Output().find(MikToUtf8(M("Въведете"))), std::string::npos) << "no prompt came first";
        ExpectTerminalRestored(session);
    }
}

TEST(StartUpE2E, SigtermWhileWaitingRestoresTheTerminal) {
    PtySession session(ListCheck());
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    session.Signal(SIGTERM);
    ExitStatus status = session.WaitForExit();
    EXPECT_TRUE(status.exited) << status.Describe();
    EXPECT_EQ(status.code, 143);
    ExpectTerminalRestored(session);
    EXPECT_FALSE(session.AltScreen());
}

}  // namespace
