// Printing on a real print queue: viewfile with TAVRILON_LPT1=printer:NAME against a CUPS
// scheduler the test starts (cups_scheduler.h), and a |command printer in a real terminal.
#include "tests/e2e/cups_scheduler.h"
#include "tests/e2e/e2e_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

constexpr const char* PrinterError = "Error while writing to printer";

// A report line in UTF-8: Cyrillic and MIK's box-drawing characters.
std::string PrintLine(int n) { return "Ред " + std::to_string(n) + " ╔═╗ Иванов"; }

void WriteReport130(const TempWorld& world) {
    std::string report;
    for (int n = 1; n <= 130; ++n) report += M(PrintLine(n)) + "\r\n";
    WriteFileBytes(world.Path("work/R.TXT"), report);
}

// The text/plain document of lines first..last, a page per sheet.
std::string Document(const std::vector<std::pair<int, int>>& sheets) {
    std::string text;
    for (auto [first, last] : sheets) {
        for (int n = first; n <= last; ++n) text += PrintLine(n) + "\n";
        text += '\f';
    }
    return text;
}

PtyOptions ViewerPrintingOn(const TempWorld& world, const std::string& printer, const std::string& server) {
    WriteReport130(world);
    PtyOptions options = ProgramIn(world, "viewfile", {"R.TXT"});
    options.env = {{"TAVRILON_LPT1", printer}, {"CUPS_SERVER", server}};
    return options;
}

// Alt-P, lines 1..123, and Enter at the first paper prompt; the print's first line follows the
// 5-second pause.
void StartPrint123(PtySession& session) {
    ASSERT_TRUE(session.WaitForText("Ред 1 ")) << session.Dump();
    session.TypeKeys("<AltP><Enter>123<Enter>");
    ASSERT_TRUE(session.WaitForText("ПОСТАВЕТЕ ЛИСТ")) << session.Dump();
    session.TypeKeys("<Enter>");
}

// The print has failed: Enter takes the notice away, Esc ends the viewer, and the line that
// tells why is in what it wrote.
void ExpectNoticeTakenAwayAndTheLine(PtySession& session, const std::string& line) {
    session.TypeKeys("<Enter>");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.ScreenContains(PrinterError); })) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_NE(WithoutCr(session.Output()).find(line + "\n"), std::string::npos) << session.Output();
}

class PrintQueueE2E : public testing::Test {
protected:
    void SetUp() override {
        if (!cups.Available()) GTEST_SKIP() << "skipped: " << cups.WhyNot();
    }
    CupsScheduler cups;
    TempWorld world;
};

TEST_F(PrintQueueE2E, APrintIsOneJobOfTwoPages) {
    ASSERT_TRUE(cups.AddQueue("office"));
    PtySession session(ViewerPrintingOn(world, "printer:office", cups.Socket()));
    StartPrint123(session);
    ASSERT_TRUE(session.WaitForText("ПОСТАВЕТЕ ЛИСТ", 15000)) << session.Dump();   // the second sheet
    session.TypeKeys("<Enter>");
    EXPECT_EQ(cups.CompletedDocument(1), Document({{1, 61}, {62, 123}}));
    EXPECT_TRUE(CupsScheduler::WaitFor([&] { return CupsScheduler::PdfPages(cups.OutputOf("office")) == 2; }, 30000))
        << CupsScheduler::PdfPages(cups.OutputOf("office"));
    EXPECT_FALSE(session.ScreenContains(PrinterError));
    EXPECT_EQ(cups.JobCount(), 1);
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
}

TEST_F(PrintQueueE2E, EscAtTheSecondPaperPromptSendsTheFirstSheet) {
    ASSERT_TRUE(cups.AddQueue("office"));
    PtySession session(ViewerPrintingOn(world, "printer:office", cups.Socket()));
    StartPrint123(session);
    ASSERT_TRUE(session.WaitForText("ПОСТАВЕТЕ ЛИСТ", 15000)) << session.Dump();
    session.TypeKeys("<Esc>");
    EXPECT_EQ(cups.CompletedDocument(1), Document({{1, 61}}));
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(session.Output().find("printing on"), std::string::npos);
}

// Refused at the print's first line: the notice, no job, and the line when the viewer ends.
const struct {
    const char* name;
    const char* prepare;   // lpadmin & co. on the queue "office"; "" leaves it out
    const char* line;
} refusals[] = {
    {"a queue that does not exist", "", "viewfile: printing on printer 'office' failed: The printer or class does not exist."},
    {"a queue that rejects jobs", "cupsreject office",
     "viewfile: printing on printer 'office' failed: Destination \"office\" is not accepting jobs."},
    {"a stopped queue", "cupsdisable office", "viewfile: printing on printer 'office' failed: printer office is stopped"},
};

TEST_F(PrintQueueE2E, ARefusedPrintGivesTheNoticeAndTheLine) {
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        if (*c.prepare) {
            ASSERT_TRUE(cups.AddQueue("office"));
            ASSERT_TRUE(cups.Run(c.prepare));
        }
        PtySession session(ViewerPrintingOn(world, "printer:office", cups.Socket()));
        StartPrint123(session);
        ASSERT_TRUE(session.WaitForText(PrinterError, 15000)) << session.Dump();
        ExpectNoticeTakenAwayAndTheLine(session, c.line);
        EXPECT_EQ(cups.JobCount(), 0);
        cups.Run("lpadmin -x office");
    }
}

// The default printer when the scheduler has none, and a scheduler that is not there.
TEST_F(PrintQueueE2E, NoDefaultPrinterAndNoServiceGiveTheirOwnWords) {
    const struct {
        const char* name;
        std::string server;
        std::string line;
    } cases[] = {
        {"no default printer", cups.Socket(),
         "viewfile: printing on the default printer failed: no default printer is set (TAVRILON_LPT1=printer:NAME names one)"},
        {"no print service", world.Path("gone.sock"),
         "viewfile: printing on the default printer failed: cannot reach the print service at " + world.Path("gone.sock")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession session(ViewerPrintingOn(world, "printer:", c.server));
        StartPrint123(session);
        ASSERT_TRUE(session.WaitForText(PrinterError, 15000)) << session.Dump();
        ExpectNoticeTakenAwayAndTheLine(session, c.line);
    }
}

// A socket that takes the connection and never answers: the program waits 30 seconds for the
// print service, then the print has failed.
class SilentServer {
public:
    explicit SilentServer(const std::string& path) : path(path) {
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 16) == 0;
    }
    ~SilentServer() { close(fd); }
    bool listening = false;

private:
    std::string path;
    int fd = -1;
};

TEST(PrintQueueSilentE2E, AServiceThatNeverAnswersFailsThePrintAfter30Seconds) {
    TempWorld world;
    SilentServer server(world.Path("silent.sock"));
    ASSERT_TRUE(server.listening);
    PtySession session(ViewerPrintingOn(world, "printer:office", world.Path("silent.sock")));
    StartPrint123(session);
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.WaitForText(PrinterError, 60000)) << session.Dump();
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::seconds(30));
    ExpectNoticeTakenAwayAndTheLine(
        session, "viewfile: printing on printer 'office' failed: the print service at " + world.Path("silent.sock") + " did not answer");
}

// A signal while the program waits for the print service ends it at once, through the exit
// steps.
TEST(PrintQueueSilentE2E, ASignalDuringTheWaitForTheServiceEndsTheProgram) {
    TempWorld world;
    SilentServer server(world.Path("silent.sock"));
    ASSERT_TRUE(server.listening);
    PtySession session(ViewerPrintingOn(world, "printer:office", world.Path("silent.sock")));
    StartPrint123(session);
    session.Settle(7000);   // the 5-second pause, then the look-up waits
    ASSERT_FALSE(session.ScreenContains(PrinterError));
    const auto sent = std::chrono::steady_clock::now();
    session.Signal(SIGTERM);
    const ExitStatus status = session.WaitForExit(2000);
    ASSERT_FALSE(status.timedOut) << session.Dump();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1000));
    EXPECT_TRUE(status.exited && status.code == 128 + SIGTERM) << status.Describe();
}

// ---------------------------------------------------------------------------------------------
// |command printers in a real terminal
// ---------------------------------------------------------------------------------------------

PtyOptions ViewerPipingInto(const TempWorld& world, const std::string& command) {
    WriteReport130(world);
    PtyOptions options = ProgramIn(world, "viewfile", {"R.TXT"});
    options.env = {{"TAVRILON_LPT1", "|" + command}};
    return options;
}

// Every row but the status row, which shows "Печатане..." and the notice.
std::string AllButStatusRow(const PtySession& session) {
    std::string rows;
    for (int row = 1; row < 25; ++row) rows += session.RowText(row) + "\n";
    return rows;
}

TEST(PrintCommandE2E, WhatACommandWritesNeverReachesTheScreen) {
    TempWorld world;
    PtySession session(ViewerPipingInto(world, "cat > /dev/null; echo 'request id is office-17 (1 file(s))'; echo noise >&2"));
    ASSERT_TRUE(session.WaitForText("Ред 1 ")) << session.Dump();
    session.Settle(300);
    const std::string before = AllButStatusRow(session);
    session.TypeKeys("<AltP><Enter>3<Enter>");
    ASSERT_TRUE(session.WaitForText("ПОСТАВЕТЕ ЛИСТ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(25, 3, "R.TXT", 15000)) << session.Dump();   // the status line back
    session.Settle(500);
    EXPECT_EQ(AllButStatusRow(session), before) << session.Dump();
    EXPECT_EQ(session.Output().find("request id"), std::string::npos);
    EXPECT_EQ(session.Output().find("noise"), std::string::npos);
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
}

// A command that keeps running: the screen comes back after 10 seconds with the keys typed
// meanwhile, and the command is left to finish.
TEST(PrintCommandE2E, ACommandThatKeepsRunningGivesTheScreenBackAfter10Seconds) {
    TempWorld world;
    PtySession session(ViewerPipingInto(world, "cat > /dev/null; sleep 30"));
    ASSERT_TRUE(session.WaitForText("Ред 1 ")) << session.Dump();
    session.TypeKeys("<AltP><Enter>3<Enter>");
    ASSERT_TRUE(session.WaitForText("ПОСТАВЕТЕ ЛИСТ")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ScreenContains("ПОСТАВЕТЕ ЛИСТ"); }, 8000)) << session.Dump();
    const auto printed = std::chrono::steady_clock::now();
    EXPECT_TRUE(session.WaitForTextAt(25, 3, "Печатане...")) << session.Dump();
    session.TypeKeys("<PgDn>");   // queued while the viewer waits
    ASSERT_TRUE(session.WaitForTextAt(2, 2, "Ред 24 ", 20000)) << session.Dump();
    EXPECT_GE(std::chrono::steady_clock::now() - printed, std::chrono::seconds(9)) << "the 10 seconds' wait";
    EXPECT_FALSE(session.ScreenContains(PrinterError));
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
}

}  // namespace
