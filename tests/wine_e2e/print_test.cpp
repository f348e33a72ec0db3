// Printing from the Windows viewer under wine: on a print queue through the spooler, which wine
// hands to the CUPS scheduler of the test (CUPS_SERVER in wine's environment reaches it), and
// through a command run by cmd.exe.
#include "tests/e2e/cups_scheduler.h"
#include "tests/wine_e2e/wine_session.h"

#include <gtest/gtest.h>

namespace {

void WriteNumberedReport(const TempWorld& world, int lines) {
    std::string report;
    for (int n = 1; n <= lines; ++n) report += M("Ред " + std::to_string(n) + " ╔═╗ Иванов") + "\r\n";
    WriteFileBytes(world.Path("work/R.TXT"), report);
}

// Alt-P, lines 1..last, Enter at the first paper prompt.
void StartPrint(PtySession& session, int last) {
    ASSERT_TRUE(WaitForKeyPrompt(session, 25, 3, "R.TXT")) << session.Dump();
    session.TypeKeys("<AltP><Enter>" + std::to_string(last) + "<Enter>");
    ASSERT_TRUE(session.WaitForText("ПОСТАВЕТЕ ЛИСТ")) << session.Dump();
    session.TypeKeys("<Enter>");
}

TEST(WindowsPrinting, APrintOnAQueueIsOneJobOfTwoPages) {
    CupsScheduler cups;
    if (!cups.Available()) GTEST_SKIP() << "skipped: " << cups.WhyNot();
    ASSERT_TRUE(cups.AddQueue("office"));
    TempWorld world;
    WriteNumberedReport(world, 130);
    PtyOptions options = WindowsProgram(world, "viewfile", {"R.TXT"});
    options.env.emplace_back("TAVRILON_LPT1", "printer:office");
    options.env.emplace_back("CUPS_SERVER", cups.Socket());
    PtySession session(options);
    StartPrint(session, 123);
    ASSERT_TRUE(session.WaitForText("ПОСТАВЕТЕ ЛИСТ", 20000)) << session.Dump();   // the second sheet
    session.TypeKeys("<Enter>");
    EXPECT_NE(cups.CompletedDocument(1, 60000), "") << "no completed job";
    EXPECT_TRUE(CupsScheduler::WaitFor([&] { return CupsScheduler::PdfPages(cups.OutputOf("office")) == 2; }, 30000))
        << CupsScheduler::PdfPages(cups.OutputOf("office"));
    EXPECT_EQ(cups.JobCount(), 1);
    EXPECT_FALSE(session.ScreenContains("Error while writing to printer")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(session, 0);
}

// A command that writes to its output and error output shows nothing on the console: the
// screen after the print is the one before it but for the status row.
TEST(WindowsPrinting, WhatAPrintCommandWritesNeverReachesTheConsole) {
    TempWorld world;
    WriteNumberedReport(world, 30);
    PtyOptions options = WindowsProgram(world, "viewfile", {"R.TXT"});
    options.env.emplace_back("TAVRILON_LPT1", "|echo request id is office-17& echo noise 1>&2& exit 1");
    PtySession session(options);
    ASSERT_TRUE(WaitForKeyPrompt(session, 25, 3, "R.TXT")) << session.Dump();
    session.Settle(500);
    std::string before;
    for (int row = 1; row < 25; ++row) before += session.RowText(row) + "\n";
    StartPrint(session, 3);
    ASSERT_TRUE(session.WaitForText("Error while writing to printer", 20000)) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(25, 3, "R.TXT", 20000)) << session.Dump();
    session.Settle(500);
    std::string after;
    for (int row = 1; row < 25; ++row) after += session.RowText(row) + "\n";
    EXPECT_EQ(after, before) << session.Dump();
    EXPECT_FALSE(session.ScreenContains("request id")) << session.Dump();
    EXPECT_FALSE(session.ScreenContains("noise")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectWindowsProgramEnded(session, 0);
    // Wine's console draws the line as text of its screen, wrapped at its 80 columns.
    const std::string shown = session.RowText(1) + session.RowText(2);
    EXPECT_NE(shown.find("viewfile: printing through 'echo request id is office-17& echo noise 1>&2& exit 1' failed: noise"),
              std::string::npos) << session.Dump();
}

}  // namespace
