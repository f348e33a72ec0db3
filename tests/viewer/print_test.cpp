// Printing a range of lines: the bytes that reach LPT1, the paper prompt, and a printer that
// cannot be opened. LPT1 is a file of the temporary world.
#include "tests/viewer/print_fixture.h"
#include "platform/printer_port.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The column where a MIK text starts on a screen row, or 0.
int TitleColumn(const ScreenCells& cells, int row, const std::string& mik) {
    std::string rowBytes;
    for (const Cell& cell : cells[row - 1]) rowBytes += static_cast<char>(cell.ch);
    const size_t at = rowBytes.find(mik);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// ---------------------------------------------------------------------------------------------
// Sheets: 61 lines on the first, 62 on every later one, a form feed after each
// ---------------------------------------------------------------------------------------------

const struct {
    const char* name;
    int lines;
    const char* keys;   // Alt-P, the range, the answers at the paper prompts; the viewer's Esc follows
    std::vector<std::pair<int, int>> sheets;
    int delays;         // 5-second pauses before a sheet
} jobs[] = {
    {"61 lines make one sheet", 70, "<AltP><Enter>61<Enter><Enter>", {{1, 61}}, 1},
    {"62 lines make a second sheet of one line", 70, "<AltP><Enter>62<Enter><Enter><Enter>",
     {{1, 61}, {62, 62}}, 2},
    {"123 lines make sheets of 61 and 62", 130, "<AltP><Enter>123<Enter><Enter><Enter>",
     {{1, 61}, {62, 123}}, 2},
    {"185 lines make sheets of 61, 62 and 62", 200, "<AltP><Enter>185<Enter><Enter><Enter><Enter>",
     {{1, 61}, {62, 123}, {124, 185}}, 3},
    {"Esc at the second paper prompt leaves the first sheet alone", 70,
     "<AltP><Enter>62<Enter><Enter><Esc>", {{1, 61}}, 1},
    {"Esc at the first paper prompt prints nothing", 70, "<AltP><Enter>62<Enter><Esc>", {}, 0},
    {"any other key or a button starts the sheet too", 70, "<AltP><Enter>62<Enter>x<MouseLeft>",
     {{1, 61}, {62, 62}}, 2},
    {"Ctrl-K P prints as Alt-P does", 30, "<CtrlK>p<Enter><Enter><Enter>", {{1, 23}}, 1},
    {"the defaults are the lines on view", 100, "<CtrlQ>l10<Enter><AltP><Enter><Enter><Enter>",
     {{10, 32}}, 1},
    {"the last default stops at the end of the file", 20, "<CtrlQ>l10<Enter><AltP><Enter><Enter><Enter>",
     {{10, 20}}, 1},
    {"a one-line file prints its line", 1, "<AltP><Enter><Enter><Enter>", {{1, 1}}, 1},
    {"Esc at the first line prompt prints nothing", 70, "<AltP><Esc>", {}, 0},
    {"Esc at the second line prompt prints nothing", 70, "<AltP><Enter><Esc>", {}, 0},
};

TEST_F(ViewerPrintTest, PrintsSheetsByteForByte) {
    for (const auto& c : jobs) {
        SCOPED_TRACE(c.name);
        ResetViewer();
        ResetScreen();
        ClosePrinter();
        WriteFileBytes(world.PrinterFile(), "");
        ScriptedConsole console(std::string(c.keys) + "<Esc>");
        EXPECT_TRUE(ViewReport(console, c.lines));
        EXPECT_EQ(Printed(), Sheets(c.sheets));
        EXPECT_EQ(CountOf(console.Delays(), 5000), c.delays);
    }
}

const struct {
    const char* name;
    int lines;
    const char* keys;   // the viewer's Esc follows
} refusedRanges[] = {
    {"the last line may not come before the first", 70, "<AltP>10<Enter>9<Enter><Esc>"},
    {"no line 0", 70, "<AltP>0<Enter><Esc>"},
    {"no line past the end", 70, "<AltP>71<Enter><Esc>"},
    {"an empty file has no line to print", 0, "<AltP><Enter><Esc>"},
    {"a one-line file refuses 2 as the last line", 1, "<AltP><Enter>2<Enter><Esc>"},
};

TEST_F(ViewerPrintTest, RangePromptsRefuseLinesOutsideTheFile) {
    for (const auto& c : refusedRanges) {
        SCOPED_TRACE(c.name);
        ResetViewer();
        ResetScreen();
        ClosePrinter();
        ScriptedConsole console(std::string(c.keys) + "<Esc>");
        EXPECT_TRUE(ViewReport(console, c.lines));
        EXPECT_GT(console.BellCount(), 0);
        EXPECT_EQ(Printed(), "");
    }
}

TEST_F(ViewerPrintTest, PromptsShowTheirTextsAndDefaults) {
    ScriptedConsole console("<CtrlQ>l10<Enter><AltP><Enter><Enter><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 100));
    EXPECT_TRUE(SomeShotShowsStatus(console, "Печат от линия: 10 "));
    EXPECT_TRUE(SomeShotShowsStatus(console, "Печат до линия: 32 "));
}

// The paper prompt: a double-framed window with its texts, "ОТПЕЧАТВАНЕ" after Enter, and the
// double frame left in force for the windows that come later.
TEST_F(ViewerPrintTest, PaperPromptWindow) {
    ScriptedConsole console("<AltP><Enter><Enter><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 30));
    const ScriptedConsole::Shot* asking = nullptr;
    const ScriptedConsole::Shot* printing = nullptr;
    for (const auto& shot : console.Shots()) {
        if (ScreenText(shot.cells, 12, 24, 57) == "ПОСТАВЕТЕ ЛИСТ И НАТИСНЕТЕ RETURN ") asking = &shot;
        if (ScreenText(shot.cells, 12, 24, 52) == "         ОТПЕЧАТВАНЕ         ") printing = &shot;
    }
    ASSERT_NE(asking, nullptr);
    ASSERT_NE(printing, nullptr);
    const ScreenCells& a = asking->cells;
    EXPECT_EQ(ScreenText(a, 10, 20, 21) + ScreenText(a, 10, 59, 60), "╔══╗");
    EXPECT_EQ(ScreenText(a, 15, 20, 21) + ScreenText(a, 15, 59, 60), "╚══╝");
    EXPECT_EQ(ScreenText(a, 11, 20, 20) + ScreenText(a, 14, 60, 60), "║║");
    EXPECT_EQ(ScreenAttr(a, 10, 20), 0x3F);
    const int title = TitleColumn(a, 10, M(" ДАННИ ЗА ПЕЧАТ "));
    ASSERT_GT(title, 20);
    EXPECT_EQ(ScreenAttr(a, 10, title), 0x75);
    EXPECT_EQ(ScreenAttr(a, 11, 21), 0x2F);   // the interior, cleared
    EXPECT_EQ(ScreenText(a, 11, 21, 59), std::string(39, ' '));
    EXPECT_EQ(ScreenAttr(a, 12, 24), 0x9F);
    EXPECT_EQ(ScreenText(a, 13, 24, 44), "         ESC ЗА ОТКАЗ");
    EXPECT_EQ(ScreenAttr(a, 13, 24), 0x0F);
    EXPECT_TRUE(StatusStartsWith(a, "Печатане..."));
    const ScreenCells& p = printing->cells;
    EXPECT_EQ(ScreenAttr(p, 12, 24), 0x1F);
    EXPECT_EQ(ScreenText(p, 13, 24, 44), std::string(21, ' '));
    EXPECT_EQ(ScreenAttr(p, 13, 24), 0x0F);
    EXPECT_EQ(printing->atMs, asking->atMs);   // the pause starts at once
    // After the job the window is gone and the text shows again.
    EXPECT_EQ(ScreenText(console.ScreenAtLastRequest(), 12, 2, 8), "ред 11 ");
    EXPECT_EQ(CurrentFrameChars().upperLeft, MikDoubleFrame.upperLeft);
}

// ---------------------------------------------------------------------------------------------
// A printer that cannot be opened, and LPT1 as a file
// ---------------------------------------------------------------------------------------------

TEST_F(ViewerPrintTest, PrinterThatCannotBeOpened) {
    SetPrinter(world.Path("no/such/dir/printer.prn"));
    // The notice, then the viewer goes on: Ctrl-Q 7 still runs and Esc leaves.
    ScriptedConsole console("<AltP><Enter><Enter><Enter><Enter><CtrlQ>7<Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 30));
    EXPECT_EQ(NoticesOf(console, PrinterError), 1);
    EXPECT_TRUE(SomeShotShowsStatus(console, "Marker 7 not set"));
    EXPECT_FALSE(HostFileExists(world.Path("no")));
}

TEST_F(ViewerPrintTest, PrinterFileIsAppendedToRaw) {
    WriteFileBytes(world.PrinterFile(), "before\r\n");
    const std::string job = std::string("a\r\n\x0C\x1A\x00\xFF", 8);
    EXPECT_TRUE(PrinterWrite(job.substr(0, 3)));
    EXPECT_TRUE(PrinterWrite(job.substr(3)));
    ClosePrinter();
    EXPECT_EQ(ReadFileBytes(world.PrinterFile()), "before\r\n" + job);
}

TEST_F(ViewerPrintTest, PrinterThatCannotBeOpenedStaysFailedUntilClosed) {
    SetPrinter(world.Path("later/printer.prn"));
    EXPECT_FALSE(PrinterWrite("a"));
    MakeDirs(world.Path("later"));
    EXPECT_FALSE(PrinterWrite("b"));   // the same print job: still off line
    ClosePrinter();
    EXPECT_TRUE(PrinterWrite("c"));
    ClosePrinter();
    EXPECT_EQ(ReadFileBytes(world.Path("later/printer.prn")), "c");
}

// A spool file that is not there yet is made by the first write, not by the start: a run that
// prints nothing leaves none behind.
TEST_F(ViewerPrintTest, AMissingPrinterFileIsMadeByTheFirstWriteOnly) {
    StartPrinter();
    EXPECT_FALSE(HostFileExists(world.PrinterFile()));
    EXPECT_TRUE(PrinterWrite("a"));
    ClosePrinter();
    EXPECT_EQ(Printed(), "a");
}

// ---------------------------------------------------------------------------------------------
// A print queue (printer:, printer:NAME): one job per print, sent when the print ends
// ---------------------------------------------------------------------------------------------

std::vector<size_t> PageSizes(const PrintJob& job) {
    std::vector<size_t> sizes;
    for (const auto& page : job.pages) sizes.push_back(page.size());
    return sizes;
}

const struct {
    const char* name;
    const char* printer;
    const char* keys;          // the viewer's Esc follows
    std::vector<std::string> lookedUp;
    std::vector<size_t> pages; // the one job's pages; empty: no job
    const char* title;
    int first;                 // the first line printed
} queuePrints[] = {
    {"lines 1..123 are one job of two pages", "printer:office", "<AltP><Enter>123<Enter><Enter><Enter>", {"office"},
     {61, 62}, "R.TXT 1-123", 1},
    {"the default printer", "printer:", "<AltP>5<Enter>9<Enter><Enter>", {""}, {5}, "R.TXT 5-9", 5},
    {"Esc at the second paper prompt sends the first sheet", "printer:office", "<AltP><Enter>123<Enter><Enter><Esc>",
     {"office"}, {61}, "R.TXT 1-123", 1},
    {"Esc at the first paper prompt sends nothing, looks nothing up", "printer:office",
     "<AltP><Enter>123<Enter><Esc>", {}, {}, "", 0},
    {"Esc at a line prompt sends nothing", "printer:office", "<AltP><Esc>", {}, {}, "", 0},
};

TEST_F(ViewerPrintTest, AQueueGetsEachPrintAsOneJob) {
    for (const auto& c : queuePrints) {
        SCOPED_TRACE(c.name);
        ResetViewer();
        ResetScreen();
        ClosePrinter();
        SetPrinter(c.printer);
        RecordingPrintService service;
        ScriptedConsole console(std::string(c.keys) + "<Esc>");
        EXPECT_TRUE(ViewReport(console, 130));
        EXPECT_EQ(service.lookedUp, c.lookedUp);
        EXPECT_EQ(NoticesOf(console, PrinterError), 0);
        if (c.pages.empty()) {
            EXPECT_TRUE(service.jobs.empty());
            continue;
        }
        ASSERT_EQ(service.jobs.size(), 1u);
        const RecordingPrintService::Job& sent = service.jobs[0];
        EXPECT_EQ(sent.destination, c.lookedUp[0]);
        EXPECT_EQ(sent.job.title, c.title);
        EXPECT_EQ(PageSizes(sent.job), c.pages);
        EXPECT_EQ(sent.job.charactersPerInch, 10);
        EXPECT_EQ(sent.job.pages[0][0], MikGlyphsToUtf8(PrintedLine(c.first)));
        EXPECT_EQ(Printed(), "") << "nothing goes to a file";
    }
}

TEST_F(ViewerPrintTest, TwoPrintsOnAQueueAreTwoJobs) {
    SetPrinter("printer:office");
    RecordingPrintService service;
    ScriptedConsole console("<AltP><Enter>1<Enter><Enter><AltP>2<Enter>3<Enter><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 5));
    ASSERT_EQ(service.jobs.size(), 2u);
    EXPECT_EQ(service.jobs[0].job.pages, (std::vector<std::vector<std::string>>{{MikGlyphsToUtf8(PrintedLine(1))}}));
    EXPECT_EQ(PageSizes(service.jobs[1].job), std::vector<size_t>{2});
    EXPECT_EQ(service.lookedUp.size(), 2u) << "looked up again at each print";
}

// A refusal at the look-up fails the print at its first line: the notice once, no job, and the
// line naming the destination when the program ends.
TEST_F(ViewerPrintTest, AQueueThatRefusesThePrintGivesTheNoticeAndTheLine) {
    SetPrinter("printer:office");
    RecordingPrintService service;
    service.lookupRefusal = "printer office is stopped";
    ScriptedConsole console("<AltP><Enter>123<Enter><Enter><Enter><Esc>");
    const std::string explanation = ExplanationAfterViewing(console, 130);
    EXPECT_EQ(NoticesOf(console, PrinterError), 1);
    EXPECT_TRUE(service.jobs.empty());
    EXPECT_EQ(CountOf(console.Delays(), 5000), 1) << "no second paper prompt";
    EXPECT_EQ(explanation, ProgramName() + ": printing on printer 'office' failed: printer office is stopped\n");
}

// A job the service does not accept fails the closing form feed; after Esc at a paper prompt
// no notice shows, but the line still does. The lines keep the order of the prints.
TEST_F(ViewerPrintTest, AJobTheQueueDoesNotAcceptGivesTheNoticeAndTheLine) {
    SetPrinter("printer:");
    RecordingPrintService service;
    service.submitRefusal = "the print service at /run/cups.sock did not answer";
    ScriptedConsole console("<AltP><Enter>3<Enter><Enter><Enter><AltP><Enter>62<Enter><Enter><Esc><Esc>");
    const std::string explanation = ExplanationAfterViewing(console, 70);
    EXPECT_EQ(NoticesOf(console, PrinterError), 1);
    EXPECT_EQ(service.jobs.size(), 2u);
    const std::string line = ProgramName() + ": printing on the default printer failed: " + service.submitRefusal + "\n";
    EXPECT_EQ(explanation, line + line);
}

// Unset, LPT1 is the system's parallel port when it has one, otherwise its default print queue.
TEST_F(ViewerPrintTest, UnsetTheDefaultPrintQueuePrintsWhenThereIsNoParallelPort) {
    if (!ParallelPortPrinter().empty()) GTEST_SKIP() << "this system has a parallel port";
    EnvironmentVariable unset("TAVRILON_LPT1", nullptr);
    ClosePrinter();
    RecordingPrintService service;
    ScriptedConsole console("<AltP><Enter>2<Enter><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 5));
    EXPECT_EQ(service.lookedUp, std::vector<std::string>{""});
    ASSERT_EQ(service.jobs.size(), 1u);
    EXPECT_EQ(service.jobs[0].destination, "");
}

}  // namespace
