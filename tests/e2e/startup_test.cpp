// The first run of a check program in a real terminal: the configuration prompts, Cyrillic
// typed in UTF-8, the files written, and every way the start can end.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Names no folders, so each session gets new ones with no configuration in them, and the program
// starts with its prompts.
PtyOptions ListCheck() {
    PtyOptions options;
    options.program = ProgramPath("listcheck");
    return options;
}

// Enter at the first directory prompt takes what it holds; the other two keep their defaults.
void AcceptTheDirectories(PtySession& session) {
    // Each Enter is sent after the prompt it answers has appeared. The caller waits for what
    // follows the last one. A failed ASSERT leaves just this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(14, 10, "  Въведете разположението на BRASKN C:\\BRASK2")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(15, 10, "  Въведете разположението на VRADO  C:\\VRADO")) << session.Dump();
    session.TypeKeys("<Enter>");
}

TEST(StartUpE2E, FirstRunAsksTheDirectoriesAndWritesTheConfiguration) {
    PtySession session(ListCheck());
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    EXPECT_EQ(session.TextAt(10, 20, 44), " Необходимо е да се конфигурира програмата! ");
    // 0x4F is bright white on red, 0x17 below is light grey on blue, and 0x70 is the input field,
    // black on light grey.
    EXPECT_EQ(session.PcAttrAt(10, 20), 0x4F);
    EXPECT_EQ(session.TextAt(11, 12, 60), " При неправилно конфигуриране изтрийте файла C:\\TAVRILON.CFG");
    EXPECT_EQ(session.PcAttrAt(11, 12), 0x17);
    // The prompt is 36 characters long and starts at column 10, so its field starts at 46.
    EXPECT_EQ(session.TextAt(13, 46, 9), "C:\\BRASK2");
    EXPECT_EQ(session.PcAttrAt(13, 10), 0x1F);
    EXPECT_EQ(session.PcAttrAt(13, 46), 0x70);

    session.Type("D:\\Данни");
    // The space at the end matters: the typed text has 8 characters and the default "C:\\BRASK2"
    // has 9, so a blank ninth cell shows that the default was replaced, not overwritten in part.
    ASSERT_TRUE(session.WaitForTextAt(13, 46, "D:\\Данни ")) << session.Dump();
    ASSERT_NO_FATAL_FAILURE(AcceptTheDirectories(session));
    // The configuration is written before listcheck asks for its list.
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи ")) << session.Dump();
    // The session's home folder is the program's drive C, so C:\\TAVRILON.CFG is found here. It
    // holds the three answers in the order of the prompts, each ended by CR LF.
    EXPECT_EQ(ReadFileBytes(session.Home() + "/tavrilon.cfg"),
              M("D:\\Данни") + "\r\nC:\\BRASK2\r\nC:\\VRADO\r\n");
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
}

TEST(StartUpE2E, EscapeAtTheSecondPromptLeavesNoConfiguration) {
    PtySession session(ListCheck());
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(14, 10, "  Въведете разположението на BRASKN ")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    // The first directory was already accepted, yet nothing of it may be saved.
    EXPECT_FALSE(HostFileExists(session.Home() + "/tavrilon.cfg"));
    EXPECT_EQ(ReadFileBytes(session.WorkDir() + "/tavrilon.txt"), "");
}

TEST(StartUpE2E, AReportThatCannotBeCreatedEndsWithRunTimeError5) {
    // Each `spoil` damages the work folder before the program starts, in a way that keeps
    // tavrilon.txt from being created.
    const struct { const char* name; void (*spoil)(const std::string& work); } cases[] = {
        {"a directory named tavrilon.txt", [](const std::string& work) { MakeDirs(work + "/tavrilon.txt"); }},
        {"no write permission", [](const std::string& work) { chmod(work.c_str(), 0555); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() == 0 && std::string(c.name) == "no write permission") continue;   // root writes anyway
        // A new world for each case, so the damage of one does not reach the next.
        TempWorld world;
        c.spoil(world.Work());
        PtyOptions options = ListCheck();
        options.home = world.Home();
        options.workDir = world.Work();
        PtySession session(options);
        ExpectEndedAndRestored(session, 5);
        // Entries of a folder without write permission cannot be deleted, so it is given back
        // before the world goes.
        chmod(world.Work().c_str(), 0755);
        EXPECT_NE(session.Output().find("Runtime error 005 at "), std::string::npos);
        // Looks through all the bytes written rather than the screen, so a prompt that was shown
        // and then wiped would be found too.
        EXPECT_EQ(session.Output().find(MikToUtf8(M("Въведете"))), std::string::npos) << "no prompt came first";
    }
}

TEST(StartUpE2E, SigtermWhileWaitingRestoresTheTerminal) {
    PtySession session(ListCheck());
    // The signal is sent once the prompt stands, so it meets the program waiting for a key.
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    session.Signal(SIGTERM);
    // 143 is 128 + 15, the number of SIGTERM, in the form shells use.
    ExpectEndedAndRestored(session, 143);
    EXPECT_FALSE(session.AltScreen());
}

TEST(StartUpE2E, LongerNamesBesideTheFixedOnesAreNeitherReadNorReplaced) {
    TempWorld world;
    const std::string kept = "the user's own file\r\n";
    // Each name extends one the program uses, so a search by prefix or pattern instead of the
    // exact name would pick it up.
    const std::string others[] = {"work/tavrilon_2023.txt", "work/tavrilon.txt~", "home/tavrilon_old.cfg",
                                  "home/BRASK2/prot_soc_2023.txt"};
    for (const std::string& other : others) WriteFileBytes(world.Path(other), kept);
    // Home is drive C, so this lies in C:\\BRASK2, the directory the first prompt offers.
    WriteFileBytes(world.Path("home/BRASK2/SOC.txt"), "");
    PtyOptions options = ListCheck();
    options.home = world.Home();
    options.workDir = world.Work();
    PtySession session(options);
    // tavrilon_old.cfg is no configuration: the first-run prompts come.
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    ASSERT_NO_FATAL_FAILURE(AcceptTheDirectories(session));
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForText("РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    // Compared after the program has ended, when it can write no more.
    for (const std::string& other : others) EXPECT_EQ(ReadFileBytes(world.Path(other)), kept) << other;
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), "");
    // All three defaults were accepted, so the first line is C:\\BRASK2 here.
    EXPECT_EQ(ReadFileBytes(world.Path("home/tavrilon.cfg")), "C:\\BRASK2\r\nC:\\BRASK2\r\nC:\\VRADO\r\n");
    EXPECT_EQ(ReadFileBytes(world.Path("home/BRASK2/prot_soc.txt")), "");
}

}  // namespace
