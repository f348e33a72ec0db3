// Printing a range of lines: the bytes that reach LPT1, the paper prompt, and a printer that
// cannot be opened or stops taking bytes. LPT1 is a file of the temporary world.
#include "tests/viewer/viewer_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr char FormFeed = '\x0C';

// Raw bytes on purpose: the printer gets them untranslated.
std::string PrintedLine(int n, size_t width = 0) {
    return PadRight(M("ред ") + std::to_string(n) + " \xFF\x01 end", width);
}

std::string NumberedReport(int count, size_t width = 0) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += PrintedLine(n, width) + "\r\n";
    return bytes;
}

// Sheets of lines first..last, each closed by a form feed.
std::string Sheets(const std::vector<std::pair<int, int>>& sheets) {
    std::string bytes;
    for (auto [first, last] : sheets) {
        for (int n = first; n <= last; ++n) bytes += PrintedLine(n) + "\r\n";
        bytes += FormFeed;
    }
    return bytes;
}

int CountOf(const std::vector<int>& values, int value) {
    return static_cast<int>(std::count(values.begin(), values.end(), value));
}

// The column where a MIK text starts on a screen row, or 0.
int TitleColumn(const ScreenCells& cells, int row, const std::string& mik) {
    std::string rowBytes;
    for (const Cell& cell : cells[row - 1]) rowBytes += static_cast<char>(cell.ch);
    const size_t at = rowBytes.find(mik);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

bool StatusStartsWith(const ScreenCells& cells, const std::string& text) {
    return StatusText(cells).rfind(text, 0) == 0;
}

class ViewerPrintTest : public ViewerTest {
protected:
    // The viewer on a report of `lines` lines; true when it returned, as after Esc.
    bool ViewReport(ScriptedConsole& console, int lines, size_t width = 0) {
        WriteWork("R.TXT", NumberedReport(lines, width));
        ProgramEnded ended = RunInProcess([] { ViewFile("R.TXT"); });
        EXPECT_FALSE(console.RanOutOfKeys());
        ClosePrinter();   // what the exit steps do: every byte is out
        return ended.exitCode == -100;
    }
    std::string Printed() {
        const std::string path = world.Path("lpt1.prn");
        return HostFileExists(path) ? ReadFileBytes(path) : std::string();
    }
    // The world puts TAVRILON_LPT1 back when it goes.
    void SetPrinter(const std::string& value) { setenv("TAVRILON_LPT1", value.c_str(), 1); }
    // A FIFO at `fifo` and the descriptor of a reader that holds it open, its pipe one page
    // large; -1 when it cannot be made.
    static int OnePageFifoReader(const std::string& fifo) {
        if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0 && fcntl(reader, F_SETPIPE_SZ, 4096) < 0) {
            close(reader);
            return -1;
        }
        return reader;
    }
};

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
        WriteFileBytes(world.Path("lpt1.prn"), "");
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
// A printer that fails
// ---------------------------------------------------------------------------------------------

const std::string PrinterError = "Error while writing to printer. Натиснете клавиш...";

// Counted, not only seen: after a failure nothing more may be written, so no second notice.
int NoticesOf(const ScriptedConsole& console, const std::string& text) {
    int count = 0;
    for (const auto& shot : console.Shots()) count += StatusStartsWith(shot.cells, text);
    return count;
}

TEST_F(ViewerPrintTest, PrinterThatCannotBeOpened) {
    SetPrinter(world.Path("no/such/dir/lpt1.prn"));
    // The notice, then the viewer goes on: Ctrl-Q 7 still runs and Esc leaves.
    ScriptedConsole console("<AltP><Enter><Enter><Enter><Enter><CtrlQ>7<Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 30));
    EXPECT_EQ(NoticesOf(console, PrinterError), 1);
    EXPECT_TRUE(SomeShotShowsStatus(console, "Marker 7 not set"));
    EXPECT_FALSE(HostFileExists(world.Path("no")));
}

// A printer that takes some bytes and then stops: a FIFO whose reader goes away once the first
// bytes have come. The pipe holds one page, far less than a sheet, so the failure falls in
// the first sheet whatever the timing.
TEST_F(ViewerPrintTest, PrinterThatFailsInTheMiddleOfASheet) {
    const std::string fifo = world.Path("lpt1.fifo");
    const int reader = OnePageFifoReader(fifo);
    ASSERT_GE(reader, 0);
    std::atomic<bool> closed = false;
    std::thread closer([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int waiting = 0;
        while (std::chrono::steady_clock::now() < giveUp
               && (ioctl(reader, FIONREAD, &waiting) != 0 || waiting == 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        close(reader);
        closed = true;
    });
    SetPrinter(fifo);
    ScriptedConsole console("<AltP><Enter>100<Enter><Enter><Enter><CtrlQ>7<Enter><Esc>");
    const bool returned = ViewReport(console, 100, 200);   // 61 lines of 202 bytes: 12 KB
    closer.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(returned);
    EXPECT_EQ(NoticesOf(console, PrinterError), 1);
    EXPECT_EQ(CountOf(console.Delays(), 5000), 1);   // no second paper prompt
    EXPECT_TRUE(SomeShotShowsStatus(console, "Marker 7 not set"));
}

// ---------------------------------------------------------------------------------------------
// LPT1 itself
// ---------------------------------------------------------------------------------------------

TEST_F(ViewerPrintTest, PrinterFileIsAppendedToRaw) {
    WriteFileBytes(world.Path("lpt1.prn"), "before\r\n");
    const std::string job = std::string("a\r\n\x0C\x1A\x00\xFF", 8);
    EXPECT_TRUE(PrinterWrite(job.substr(0, 3)));
    EXPECT_TRUE(PrinterWrite(job.substr(3)));
    ClosePrinter();
    EXPECT_EQ(ReadFileBytes(world.Path("lpt1.prn")), "before\r\n" + job);
}

TEST_F(ViewerPrintTest, PrinterCommandGetsTheBytes) {
    SetPrinter("|cat > '" + world.Path("piped.prn") + "'");
    const std::string job = std::string("line\r\n\x0C\x00\xFF", 9);
    EXPECT_TRUE(PrinterWrite(job));
    ClosePrinter();   // waits for the command
    EXPECT_EQ(ReadFileBytes(world.Path("piped.prn")), job);
}

TEST_F(ViewerPrintTest, PrinterCommandThatStopsReadingFailsTheWrite) {
    SetPrinter("|true");
    // More than a pipe holds: the write cannot finish before the command is gone.
    EXPECT_FALSE(PrinterWrite(std::string(1 << 20, 'x')));
    ClosePrinter();
}

TEST_F(ViewerPrintTest, PrinterThatCannotBeOpenedStaysFailedUntilClosed) {
    SetPrinter(world.Path("later/lpt1.prn"));
    EXPECT_FALSE(PrinterWrite("a"));
    MakeDirs(world.Path("later"));
    EXPECT_FALSE(PrinterWrite("b"));   // the same print job: still off line
    ClosePrinter();
    EXPECT_TRUE(PrinterWrite("c"));
    ClosePrinter();
    EXPECT_EQ(ReadFileBytes(world.Path("later/lpt1.prn")), "c");
}

// A FIFO is a printer only while something reads it when the program starts: opened then
// without waiting, a FIFO nothing reads is a printer that cannot be opened, for good.
TEST_F(ViewerPrintTest, AFifoNothingReadsAtStartIsAPrinterThatCannotBeOpened) {
    const std::string fifo = world.Path("lpt1.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SetPrinter(fifo);
    StartPrinter();
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(PrinterWrite("a"));
    EXPECT_FALSE(PrinterWrite("b"));
    int waiting = -1;
    EXPECT_EQ(ioctl(reader, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);
    ClosePrinter();
    close(reader);
}

// A printer that takes its bytes slowly (a FIFO of one page, read a little at a time) is
// waited for: the write succeeds and every byte arrives in order.
TEST_F(ViewerPrintTest, APrinterSlowToTakeTheBytesIsWaitedFor) {
    const std::string fifo = world.Path("lpt1.fifo");
    const int reader = OnePageFifoReader(fifo);
    ASSERT_GE(reader, 0);
    SetPrinter(fifo);
    StartPrinter();
    std::string job;
    for (int n = 0; job.size() < 64 * 1024; ++n) job += PrintedLine(n) + "\r\n";
    std::string received;
    std::thread slowReader([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        char piece[512];
        while (received.size() < job.size() && std::chrono::steady_clock::now() < giveUp) {
            const ssize_t n = read(reader, piece, sizeof piece);
            if (n > 0) received.append(piece, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(PrinterWrite(job));
    slowReader.join();
    EXPECT_EQ(received, job);
    ClosePrinter();
    close(reader);
}

// A spool file that is not there yet is made by the first write, not by the start: a run that
// prints nothing leaves none behind.
TEST_F(ViewerPrintTest, AMissingPrinterFileIsMadeByTheFirstWriteOnly) {
    StartPrinter();
    EXPECT_FALSE(HostFileExists(world.Path("lpt1.prn")));
    EXPECT_TRUE(PrinterWrite("a"));
    ClosePrinter();
    EXPECT_EQ(Printed(), "a");
}

// Each print command is one job for a command printer: the command is started by the job's
// first byte and closed at its end, so two prints run it twice.
TEST_F(ViewerPrintTest, ACommandPrinterRunsOncePerPrint) {
    const std::string out = world.Path("piped.prn");
    SetPrinter("|cat >> '" + out + "'; echo job done >> '" + out + "'");
    StartPrinter();
    ScriptedConsole console("<AltP><Enter>1<Enter><Enter><AltP>2<Enter>2<Enter><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 5));
    EXPECT_EQ(ReadFileBytes(out), Sheets({{1, 1}}) + "job done\n" + Sheets({{2, 2}}) + "job done\n");
}

// A command that keeps running after its job holds nothing up but itself: a signal while the
// print waits for it ends the program at once, in a child process where the run really ends.
TEST_F(ViewerPrintTest, ASignalWhileACommandPrinterFinishesEndsTheProgram) {
    SetPrinter("|cat > /dev/null; sleep 5");
    EXPECT_EXIT(
        {
            InstallSignalHandlers();
            if (!PrinterWrite("job")) std::exit(1);
            alarm(1);
            EndPrintJob();
            std::exit(0);
        },
        testing::ExitedWithCode(128 + SIGALRM), "");
}

}  // namespace

// A command printer gets every print as a job of its own: the command's input ends with the
// print, so what it writes is there while the viewer still runs. Here the job goes through
// iconv, as a modern printer's would, and lands in a file in UTF-8.
TEST_F(ViewerPrintTest, ACommandPrinterGetsEachPrintAsAJobOfItsOwn) {
    const std::string out = world.Path("printed.txt");
    SetPrinter("|iconv -f MIK -t UTF-8 >> '" + out + "'");
    WriteWork("R.TXT", M("ПЪРВИ РЕД\r\nВТОРИ РЕД\r\n"));
    // One print, then the file is looked at while the viewer waits; then the second print.
    ScriptedConsole console("<AltP><Enter><Enter><Enter>");
    std::vector<std::string> seen;
    console.OnWait([&] {
        seen.push_back(HostFileExists(out) ? ReadFileBytes(out) : "");
        console.AddKeys(seen.size() == 1 ? "<AltP>2<Enter><Enter><Enter>" : "<Esc>");
    });
    const ProgramEnded ended = RunInProcess([] { ViewFile("R.TXT"); });
    EXPECT_EQ(ended.exitCode, -100);
    const std::string first = "ПЪРВИ РЕД\r\nВТОРИ РЕД\r\n\f", second = "ВТОРИ РЕД\r\n\f";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], first);
    EXPECT_EQ(seen[1], first + second);
}
