// The report viewer in a real terminal: viewfile on a Cyrillic MIK report, scrolled, the help
// window shown and closed, then left; the terminal must come back as it was.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <termios.h>

namespace {

// The viewer's current directory holds its report before the program starts.
PtyOptions ViewerOnReport(const TempFolder& work) {
    WriteReport(work.Path());
    PtyOptions options;
    options.program = ProgramPath("viewfile");
    options.args = {"otchet.txt"};   // found without regard to case
    options.workDir = work.Path();
    return options;
}

TEST(ViewerTerminal, ScrollHelpAndLeave) {
    TempFolder work("tavrilon-viewer-e2e");
    PtySession session(ViewerOnReport(work));
    ASSERT_TRUE(session.WaitForText(ReportLine(1))) << session.Dump();
    EXPECT_TRUE(session.ScreenContains("РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ")) << session.Dump();
    RunViewerScenario(session, [&](int row, int col) { return session.PcAttrAt(row, col); });

    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/BROWSER.SWP"));
}

// ---------------------------------------------------------------------------------------------
// The swap file: two viewers in one folder, and every way out
// ---------------------------------------------------------------------------------------------

// Line n of viewer `tag`'s file.
std::string TaggedLine(char tag, int n) {
    char text[64];
    std::snprintf(text, sizeof text, "%c %05d lines of viewer %c", tag, n, tag);
    return text;
}

// 40000 lines: a store of 10 MB, more than the 8 MiB the viewer keeps in memory.
constexpr int TaggedLines = 40000;

void WriteTaggedFile(const std::string& hostPath, char tag) {
    std::string bytes;
    for (int n = 1; n <= TaggedLines; ++n) bytes += TaggedLine(tag, n) + "\r\n";
    WriteFileBytes(hostPath, bytes);
}

// The window shows lines top..top + 22 of viewer `tag`'s file.
void ExpectLines(PtySession& session, char tag, int top) {
    EXPECT_TRUE(session.WaitForTextAt(2, 2, TaggedLine(tag, top))) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(24, 2, TaggedLine(tag, top + 22))) << session.Dump();
}

// End, start and the middle, each drawn from the store.
void ScrollEndToEnd(PtySession& session, char tag) {
    session.TypeKeys("<End>");
    ExpectLines(session, tag, TaggedLines - 22);
    session.TypeKeys("<Home>");
    ExpectLines(session, tag, 1);
    session.TypeKeys("<CtrlQ>l20000<Enter>");
    ExpectLines(session, tag, 20000);
}

TEST(ViewerTerminal, TwoViewersInOneFolderShowTheirOwnLines) {
    TempWorld world;
    WriteTaggedFile(world.Work() + "/A.TXT", 'A');
    WriteTaggedFile(world.Work() + "/B.TXT", 'B');
    PtySession a(ProgramIn(world, "viewfile", {"A.TXT"}));
    ASSERT_TRUE(a.WaitForTextAt(25, 49, "Всичко: 40000", 30000)) << a.Dump();
    {
        PtySession b(ProgramIn(world, "viewfile", {"B.TXT"}));
        ASSERT_TRUE(b.WaitForTextAt(25, 49, "Всичко: 40000", 30000)) << b.Dump();
        ScrollEndToEnd(a, 'A');
        ScrollEndToEnd(b, 'B');
        ScrollEndToEnd(a, 'A');
        b.TypeKeys("<Esc>");
        ExpectEndedAndRestored(b, 0);
    }
    ScrollEndToEnd(a, 'A');   // after the other left
    a.TypeKeys("<Esc>");
    ExpectEndedAndRestored(a, 0);
    EXPECT_FALSE(std::filesystem::exists(world.Work() + "/BROWSER.SWP"));
}

TEST(ViewerTerminal, EveryWayOutButThePickListErasesTheSwapFile) {
    const struct {
        const char* name;
        int signal;         // 0: the terminal is closed
        const char* keys;   // typed instead, when not empty
        int code;
        bool swapFileLeft;
    } ways[] = {
        {"SIGTERM", SIGTERM, "", 128 + SIGTERM, false},
        {"SIGHUP", SIGHUP, "", 128 + SIGHUP, false},
        {"SIGINT", SIGINT, "", 128 + SIGINT, false},
        {"a closed terminal", 0, "", 128 + SIGHUP, false},
        {"Esc in the pick list", 0, "<F3><Esc>", 0, true},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        TempWorld world;
        WriteFileBytes(world.Work() + "/R.TXT", "one line\r\n");
        PtySession session(ProgramIn(world, "viewfile", {"R.TXT"}));
        ASSERT_TRUE(session.WaitForTextAt(25, 3, "R.TXT")) << session.Dump();
        ASSERT_TRUE(std::filesystem::exists(world.Work() + "/BROWSER.SWP"));
        if (*w.keys) session.TypeKeys(w.keys);
        else if (w.signal) session.Signal(w.signal);
        else session.CloseTerminal();
        const ExitStatus status = session.WaitForExit();
        ASSERT_TRUE(status.exited) << status.Describe();
        EXPECT_EQ(status.code, w.code);
        EXPECT_EQ(std::filesystem::exists(world.Work() + "/BROWSER.SWP"), w.swapFileLeft);
    }
}

// xterm, PuTTY and others open at 80 x 24: the viewer asks for one row more before anything else.
TEST(ViewerTerminal, ATerminalOfTwentyFourRowsThatGrowsWhenAsked) {
    TempFolder work("tavrilon-viewer-e2e");
    PtyOptions options = ViewerOnReport(work);
    options.rows = 24;
    options.grantsResize = true;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForTextAt(25, 3, ReportStatus)) << session.Dump();
    EXPECT_EQ(session.Rows(), 25);
    EXPECT_TRUE(session.TextIsAt(2, 2, ReportLine(1))) << session.Dump();
    EXPECT_EQ(session.ResizeRequests(), (std::vector<PtySession::Size>{{25, 80}}));
    EXPECT_EQ(session.Output().find("Увеличете"), std::string::npos);
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
}

TEST(ViewerTerminal, ATerminalOfTwentyFourRowsThatIgnoresTheRequest) {
    TempFolder work("tavrilon-viewer-e2e");
    PtyOptions options = ViewerOnReport(work);
    options.rows = 24;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Увеличете прозореца до поне 80 x 25 (сега 80 x 24)")) << session.Dump();
    EXPECT_EQ(session.ResizeRequests(), (std::vector<PtySession::Size>{{25, 80}}));
    session.Resize(25, 80);
    ASSERT_TRUE(session.WaitForTextAt(25, 3, ReportStatus)) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(2, 2, ReportLine(1))) << session.Dump();
    EXPECT_FALSE(session.ScreenContains("Увеличете"));
    EXPECT_EQ(session.ResizeRequests().size(), 1u);
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
}

// PuTTY's F1 and a stock xterm's Alt-R, under a TERM that describes neither.
TEST(ViewerTerminal, KeysOfOtherTerminalsUnderXterm256color) {
    TempFolder work("tavrilon-viewer-e2e");
    PtyOptions options = ViewerOnReport(work);
    options.term = "xterm-256color";
    PtySession session(options);
    ASSERT_TRUE(session.WaitForTextAt(25, 3, ReportStatus)) << session.Dump();

    session.Type("\x1b[11~");
    ASSERT_TRUE(session.WaitForTextAt(4, 17, " Нагоре           <Up>        <CtrlE>   <CtrlW> ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ScreenContains(" Команди "); })) << session.Dump();

    session.Type("\xc3\xb2");   // U+00F2: r with the eighth bit set
    ASSERT_TRUE(session.WaitForTextAt(1, 2, "∙∙∙∙▼∙∙∙010∙∙∙▼∙∙∙020")) << session.Dump();
    session.Type("\xc3\xb2");
    ASSERT_TRUE(session.WaitForText("РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ")) << session.Dump();

    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
}

}  // namespace
