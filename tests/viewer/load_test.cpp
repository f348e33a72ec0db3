// Loading a file into the line store: the text-file rules, the limits of 64000 lines and 255
// characters, tabs, names, the swap file's life, paging, and the fatal errors.
#include "tests/viewer/viewer_fixture.h"

#include <filesystem>

namespace {

// Loads files made byte by byte and checks the stored lines through the state and the rows on
// screen. Reading cuts the bytes into lines, widens tabs and keeps at most 255 characters of a
// line and 64000 lines, while the file size still counts all bytes. The lines go to a store backed
// by BROWSER.SWP, which SetUpViewer creates and CloseViewer erases, so tests that look at the swap
// file do so between these two calls. The fatal cases and the very large files end the suite.
const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;   // MIK bytes as stored
} loads[] = {
    {"tabs go to the next multiple of 8", "\tx\r\nab\tc\r\n", {"        x", "ab      c"}},
    {"tabs beyond 255 are cut", std::string(250, 'a') + "\tb\r\nz\r\n", {std::string(250, 'a') + "     ", "z"}},
    {"a long line keeps its first 255", std::string(300, 'q') + "\r\nnext\r\n", {std::string(255, 'q'), "next"}},
    {"control bytes stay as they are", std::string("\x01\x02\x1F\x00x\x7F\r\n", 7), {std::string("\x01\x02\x1F\x00x\x7F", 6)}},
    {"Ctrl-Z ends the file", "one\r\ntwo\x1Athree\r\nfour\r\n", {"one", "two"}},
    {"a lone LF is an ordinary byte", "a\nb\r\nc\r\n", {"a\nb", "c"}},
    {"a CR alone ends a line", "a\rb\r\n", {"a", "b"}},
    {"the last line needs no line end", "a\r\nb", {"a", "b"}},
    {"Cyrillic MIK text", M("Иванов Петър\r\nулица\r\n"), {M("Иванов Петър"), M("улица")}},
    {"an empty file", "", {}},
};

}  // namespace

// In "ab", tab, "c" the tab fills up to place 8 and c lands on 9. After 250 letters a tab would
// reach 256, but the line is cut at 255, so five blanks remain and the b behind them is lost.
TEST_F(ViewerTest, LoadFollowsTheTextFileRules) {
    for (const auto& c : loads) {
        SCOPED_TRACE(c.name);
        FreshStart();
        WriteWork("R.TXT", c.bytes);
        const ScriptedConsole& console = RunViewer("<Esc>");
        EXPECT_EQ(ViewerState.lineCount, c.lines.size());
        // The size counts the whole file, the part after a Ctrl-Z included: that case has 22
        // bytes, though only "one" and "two" become lines.
        EXPECT_EQ(ViewerState.fileSize, static_cast<int64_t>(c.bytes.size()));
        const ScreenCells& seen = console.ScreenAtLastRequest();
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(TextRow(seen, static_cast<int>(i) + 1), Visible(c.lines[i], 1)) << "line " << i + 1;
        // The row after the last line must be blank, so a final line end may not add an empty,
        // numbered line unnoticed by the line count above. For the empty file this is row 1.
        EXPECT_EQ(TextRow(seen, static_cast<int>(c.lines.size()) + 1), std::string(78, ' '));
    }
}

TEST_F(ViewerTest, LongLinesShowTheirEndAtColumn255) {
    WriteWork("R.TXT", std::string(254, 'a') + "XYZ\r\n");   // 257 characters: "XY" survive
    const ScriptedConsole& console = RunViewer(Repeat("<CtrlRight>", 13) + "<Esc>");
    EXPECT_EQ(ViewerState.firstColumn, 255);
    // The 254 letters and the X fill the 255 places kept, so at column 255 the X stands alone.
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), "X" + std::string(77, ' '));
}

TEST_F(ViewerTest, MoreThan64000LinesShowTheFirst64000) {
    std::string bytes;
    // A line holds its own number, so the text on the screen proves which line was fetched from
    // the store.
    for (int n = 1; n <= 64010; ++n) bytes += std::to_string(n) + "\r\n";
    WriteWork("R.TXT", bytes);
    const ScriptedConsole& console = RunViewer("<End><Esc>");
    EXPECT_EQ(ViewerState.lineCount, 64000);
    EXPECT_EQ(ViewerState.totalText, "64000");
    // The last top leaves 23 lines on the screen: 64000 - 22 = 63978.
    EXPECT_EQ(ViewerState.lastTop, 63978);
    const ScreenCells& seen = console.ScreenAtLastRequest();
    EXPECT_EQ(TextRow(seen, 1), Visible("63978", 1));
    EXPECT_EQ(TextRow(seen, 23), Visible("64000", 1));
    EXPECT_EQ(ScreenText(seen, 25, 17, 37), "Редове: 63978 - 64000");
    EXPECT_EQ(ScreenText(seen, 25, 49, 61), "Всичко: 64000");
}

TEST_F(ViewerTest, ExactlyOneScreenfulEndsAtLineOne) {
    // With 23 lines the last top is 23 - 22 = 1, so neither <End> nor <PgDn> may move the window.
    WriteWork("R.TXT", NumberedLines(23));
    const ScriptedConsole& console = RunViewer("<End><PgDn><Esc>");
    EXPECT_EQ(ViewerState.lastTop, 1);
    EXPECT_EQ(ViewerState.topLine, 1);
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 23), Visible(NumberedLine(23), 1));
}

namespace {

// The elements of a path are cut one by one to eight characters and three for the extension, then
// put in upper case: report.text becomes REPORT.TEX. The host file keeps its own spelling and must
// still be found.
const struct {
    const char* name;
    const char* hostFile;   // relative to the current directory
    // Folders are divided by a backslash here and by a slash in hostFile; the two name the same
    // file.
    const char* given;
    const char* fileName;
    // The last element alone, padded to the 13 cells of the status line's name field.
    const char* shortName;
} names[] = {
    {"upper case", "tavrilon.txt", "tavrilon.txt", "TAVRILON.TXT", "TAVRILON.TXT "},
    {"8.3 elements", "abcdefghijkl/report.text", "abcdefghijkl\\report.text", "ABCDEFGH\\REPORT.TEX", "REPORT.TEX   "},
    {"Cyrillic letters", "отчет.txt", "отчет.txt", "ОТЧЕТ.TXT", "ОТЧЕТ.TXT    "},
};

}  // namespace

TEST_F(ViewerTest, LoadNormalisesTheName) {
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        FreshStart();
        WriteWork(c.hostFile, "x\r\n");
        const ScriptedConsole& console = RunViewer("<Esc>", M(c.given));
        EXPECT_EQ(MikToUtf8(ViewerState.fileName), c.fileName);
        EXPECT_EQ(MikToUtf8(ViewerState.shortName), c.shortName);
        EXPECT_EQ(ScreenText(console.ScreenAtLastRequest(), 25, 3, 15), c.shortName);
    }
}

TEST_F(ViewerTest, SetUpLoadsAndLeavesTheStatusRowClear) {
    WriteWork("R.TXT", NumberedLines(3));
    ScriptedConsole console("<Esc>");
    ViewerState.fileName = "R.TXT";
    SetUpViewer();
    // A line is 120 characters plus CR and LF, 122 bytes.
    EXPECT_EQ(ViewerState.bytesText, std::to_string(3 * 122));
    // Loaded: the status row was cleared, and nothing has drawn the status line yet.
    EXPECT_EQ(ScreenText(Screen, 25, 2, 79), std::string(78, ' '));
    // From here on commands may draw the status line again.
    EXPECT_FALSE(ViewerState.statusSuppressed);
    CloseViewer();
}

TEST_F(ViewerTest, SwapFileLivesWhileTheViewerRuns) {
    WriteWork("R.TXT", NumberedLines(3));
    // The old content is 16 bytes long, which is no multiple of 256, so the size check below would
    // fail if this file were left as it is.
    WriteWork("BROWSER.SWP", "an old swap file");
    ScriptedConsole console;
    ViewerState.fileName = "R.TXT";
    SetUpViewer();
    EXPECT_TRUE(SwapFileLeft());
    // Made anew, of whole lines of 256 bytes (it is locked: on Windows not even to be read).
    EXPECT_EQ(std::filesystem::file_size(world.Work() + "/BROWSER.SWP") % 256, 0u);
    CloseViewer();
    EXPECT_FALSE(SwapFileLeft());
}

TEST_F(ViewerTest, LinesSurvivePagingThroughTheSwapFile) {
    // 16 KiB keep four pages of 16 lines: the other 1984 lines live in the swap file.
    SetSwapBudget(16 << 10);
    WriteWork("R.TXT", NumberedLines(2000, 200));
    ScriptedConsole console("<Home><PgDn><End><CtrlQ>R" + Repeat("<Down>", 500) + "<Esc>");
    ViewerState.fileName = "R.TXT";
    SetUpViewer();
    // The bound is 486400 bytes, below the 512000 of all 2000 lines, which leaves room for pages
    // not yet written out.
    EXPECT_GE(std::filesystem::file_size(world.Work() + "/BROWSER.SWP"), 1900u * 256);
    RunCommands();
    const auto& shots = console.Shots();
    // The tops belong to the requests in order: the start, after <Home>, after <PgDn>, after <End>
    // at 2000 - 22, after <CtrlQ> and after R. The jumps between distant lines force pages out and
    // back in.
    const int tops[] = {1, 1, 24, 1978, 1978, 1};   // Ctrl-Q waits for its second key too
    for (int i = 0; i < 6; ++i)
        for (int r : {1, 12, 23}) EXPECT_EQ(TextRow(shots[i].cells, r), Visible(NumberedLine(tops[i] + r - 1, 200), 1));
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), r), Visible(NumberedLine(500 + r, 200), 1));
    CloseViewer();
    EXPECT_FALSE(SwapFileLeft());
}

// ---------------------------------------------------------------------------------------------
// Fatal errors: the message on the status row, a key, the tear-down, exit code 1. The reason
// at the end of the line on standard error is the system's own.
// ---------------------------------------------------------------------------------------------

TEST_F(ViewerTest, FatalErrorsEndWithTheirMessageAndExitCode1) {
    const ViewerFatalError fatals[] = {
        {"the swap file cannot be created",
         [](const std::string& work) {
             // A folder that already bears the swap file's name makes its creation fail.
             MakeDirs(work + "/BROWSER.SWP");
             ViewFile("R.TXT");
         },
         "Недостатъчна памет", "cannot create BROWSER.SWP (<work>/BROWSER.SWP): "},
        {"the file cannot be opened",
         [](const std::string&) {
             ViewWithStore("R.TXT");
             // LoadFile is called directly because ViewFile would answer a missing name with the
             // notice and the pick list.
             LoadFile("GONE.TXT");
         },
         "Error while trying to open file", "cannot open GONE.TXT (<work>/GONE.TXT): "},
    };
    for (const auto& c : fatals) ExpectFatalErrorEndsTheRun(c);
}

// Sparse files: their size costs no disk. A few lines and a Ctrl-Z come first, so only those
// are read.
TEST_F(ViewerTest, LargeFilesLoadTheirLinesAndShowTheirSize) {
    for (const auto& f : LargeByteCounts) {
        SCOPED_TRACE(f.bytes);
        FreshStart();
        WriteWork("BIG.TXT", "first line\r\nsecond line\r\n\x1A");
        // The file is extended with zero bytes behind the Ctrl-Z, where reading stops, so the two
        // lines stay the whole text.
        std::filesystem::resize_file(world.Work() + "/BIG.TXT", static_cast<uintmax_t>(f.bytes));
        ScriptedConsole console("<Esc>");
        const ProgramEnded ended = RunInProcess([] { ViewFile("BIG.TXT"); });
        EXPECT_EQ(ended.exitCode, -100) << "the viewer returned";
        EXPECT_EQ(ViewerState.fileSize, f.bytes);
        EXPECT_EQ(ViewerState.lineCount, 2);
        const ScreenCells& seen = console.ScreenAtLastRequest();
        EXPECT_EQ(TextRow(seen, 2), Visible("second line", 1));
        // The label, six places for the count and the mark fill columns 63 to 79 exactly: 9 + 6 +
        // 2 = 17 cells.
        EXPECT_EQ(ScreenText(seen, 25, 63, 79), "Байтове: " + PadRight(f.shown, 6) + "QZ");
    }
}

namespace {

constexpr uint64_t WorkStepMs = 10;   // the clock's move at every look while the load works

// How a load goes when a key comes `typedAtMs` into it (never when 0), the keys of the script
// typed ahead of it.
struct KeyDuringLoad {
    const char* name;
    std::string bytes;
    const char* typedAhead;
    const char* typedDuring;
    uint64_t typedAtMs;
    bool stopped;
};

}  // namespace

TEST_F(ViewerTest, AnEscTypedOnceTheLoadHasRunTwoSecondsStopsIt) {
    const std::string lines = NumberedLines(40000);   // 4.9 MB, some 600 reads of the buffer
    const KeyDuringLoad cases[] = {
        {"an Esc typed ahead leaves the viewer after a full load", lines, "<Esc>", "", 0, false},
        {"an Esc typed before 2 s stays queued", lines, "<Esc>", "<Esc>", 1500, false},
        {"an Esc typed after 2 s stops the load", lines, "x<Esc>", "<Esc>", 2500, true},
        {"another key after 2 s stays queued", lines, "<Esc>", "<Down>", 2500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStart();
        WriteWork("R.TXT", c.bytes);
        ScriptedConsole console(c.typedAhead);
        bool typed = false;
        console.OnWork([&] {
            console.AdvanceClock(WorkStepMs);
            if (c.typedAtMs == 0 || typed || console.ClockMs() < c.typedAtMs) return;
            console.AddKeys(c.typedDuring);
            typed = true;
        });
        ViewFile("R.TXT");
        const bool noticed = SomeShotShowsStatus(console, "Файлът не е прочетен докрай. Натиснете клавиш...");
        EXPECT_EQ(noticed, c.stopped);
        EXPECT_EQ(ViewerState.fileSize, static_cast<int64_t>(c.bytes.size()));
        EXPECT_EQ(ViewerState.totalText, PadRight(NumToStr(ViewerState.lineCount), 5));
        if (c.stopped) {
            // Read so far, some 250 buffers of 8 KB: the line being read cut where reading stopped.
            EXPECT_GT(ViewerState.lineCount, 1000);
            EXPECT_LT(ViewerState.lineCount, 30000);
            EXPECT_EQ(console.KeysLeft(), 0u) << "the notice took the x, the Esc typed ahead left";
        } else {
            EXPECT_EQ(ViewerState.lineCount, 40000);
            EXPECT_EQ(console.KeysLeft(), c.typedAtMs != 0 ? 1u : 0u) << "the key typed during the load is still queued";
        }
    }
}

TEST_F(ViewerTest, AStoppedLoadShowsTheLinesReadSoFar) {
    std::string bytes = NumberedLines(40000);
    WriteWork("R.TXT", bytes);
    ScriptedConsole console("x<End><Esc>");   // the x for the notice
    bool typed = false;
    console.OnWork([&] {
        console.AdvanceClock(WorkStepMs);
        if (typed || console.ClockMs() < 2500) return;
        console.AddKeys("<Esc>");
        typed = true;
    });
    ViewFile("R.TXT");
    const uint16_t count = ViewerState.lineCount;
    ASSERT_GT(count, 23);
    // The last screenful: whole lines, then the last one as far as it was read.
    const ScreenCells& seen = console.ScreenAtLastRequest();
    for (int r = 1; r < 23; ++r) EXPECT_EQ(TextRow(seen, r), Visible(NumberedLine(count - 23 + r), 1)) << r;
    const std::string last = NumberedLine(count);
    const std::string shown = TextRow(seen, 23);
    const std::string cut = shown.substr(0, shown.find_last_not_of(' ') + 1);
    EXPECT_FALSE(cut.empty());
    EXPECT_EQ(last.substr(0, cut.size()), cut);
    EXPECT_EQ(ScreenText(seen, 25, 49, 61), "Всичко: " + PadRight(NumToStr(count), 5));
}

TEST_F(ViewerTest, AnEscStopsTheLoadOfAnEndlessLine) {
    // 256 MiB of NULs with no line end, sparse: 32768 reads of the buffer when read in full.
    WriteWork("R.TXT", "");
    std::filesystem::resize_file(world.Work() + "/R.TXT", 256u << 20);
    ScriptedConsole console("x<Esc>");
    int looks = 0;
    console.OnWork([&] {
        console.AdvanceClock(WorkStepMs);
        if (++looks == 250) console.AddKeys("<Esc>");
    });
    ViewFile("R.TXT");
    EXPECT_LT(looks, 300) << "the reading went on after the Esc";
    EXPECT_EQ(ViewerState.lineCount, 1);
    EXPECT_EQ(ViewerState.bytesText, "256M");
    EXPECT_TRUE(SomeShotShowsStatus(console, "Файлът не е прочетен докрай. Натиснете клавиш..."));
    EXPECT_EQ(console.KeysLeft(), 0u);
}
