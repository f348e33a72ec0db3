// Loading a file into the line store: the text-file rules, the limits of 64000 lines and 255
// characters, tabs, names, the swap file's life, paging, and the fatal errors.
#include "tests/viewer/viewer_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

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

TEST_F(ViewerTest, LoadFollowsTheTextFileRules) {
    for (const auto& c : loads) {
        SCOPED_TRACE(c.name);
        FreshStart();
        WriteWork("R.TXT", c.bytes);
        const ScriptedConsole& console = RunViewer("<Esc>");
        EXPECT_EQ(ViewerState.lineCount, c.lines.size());
        EXPECT_EQ(ViewerState.fileSize, static_cast<int64_t>(c.bytes.size()));
        const ScreenCells& seen = console.ScreenAtLastRequest();
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(TextRow(seen, static_cast<int>(i) + 1), Visible(c.lines[i], 1)) << "line " << i + 1;
        EXPECT_EQ(TextRow(seen, static_cast<int>(c.lines.size()) + 1), std::string(78, ' '));
    }
}

TEST_F(ViewerTest, LongLinesShowTheirEndAtColumn255) {
    WriteWork("R.TXT", std::string(254, 'a') + "XYZ\r\n");   // 257 characters: "XY" survive
    const ScriptedConsole& console = RunViewer(Repeat("<CtrlRight>", 13) + "<Esc>");
    EXPECT_EQ(ViewerState.firstColumn, 255);
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), "X" + std::string(77, ' '));
}

TEST_F(ViewerTest, MoreThan64000LinesShowTheFirst64000) {
    std::string bytes;
    for (int n = 1; n <= 64010; ++n) bytes += std::to_string(n) + "\r\n";
    WriteWork("R.TXT", bytes);
    const ScriptedConsole& console = RunViewer("<End><Esc>");
    EXPECT_EQ(ViewerState.lineCount, 64000);
    EXPECT_EQ(ViewerState.totalText, "64000");
    EXPECT_EQ(ViewerState.lastTop, 63978);
    const ScreenCells& seen = console.ScreenAtLastRequest();
    EXPECT_EQ(TextRow(seen, 1), Visible("63978", 1));
    EXPECT_EQ(TextRow(seen, 23), Visible("64000", 1));
    EXPECT_EQ(ScreenText(seen, 25, 17, 37), "Редове: 63978 - 64000");
    EXPECT_EQ(ScreenText(seen, 25, 49, 61), "Всичко: 64000");
}

TEST_F(ViewerTest, ExactlyOneScreenfulEndsAtLineOne) {
    WriteWork("R.TXT", NumberedLines(23));
    const ScriptedConsole& console = RunViewer("<End><PgDn><Esc>");
    EXPECT_EQ(ViewerState.lastTop, 1);
    EXPECT_EQ(ViewerState.topLine, 1);
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 23), Visible(NumberedLine(23), 1));
}

namespace {

const struct {
    const char* name;
    const char* hostFile;   // relative to the current directory
    const char* given;
    const char* fileName;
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
    EXPECT_EQ(ViewerState.bytesText, std::to_string(3 * 122));
    // Loaded: the status row was cleared, and nothing has drawn the status line yet.
    EXPECT_EQ(ScreenText(Screen, 25, 2, 79), std::string(78, ' '));
    EXPECT_FALSE(ViewerState.statusSuppressed);
    CloseViewer();
}

TEST_F(ViewerTest, SwapFileLivesWhileTheViewerRuns) {
    WriteWork("R.TXT", NumberedLines(3));
    WriteWork("BROWSER.SWP", "an old swap file");
    ScriptedConsole console;
    ViewerState.fileName = "R.TXT";
    SetUpViewer();
    EXPECT_TRUE(SwapFileLeft());
    EXPECT_NE(ReadFileBytes(world.Work() + "/BROWSER.SWP"), "an old swap file");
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
    EXPECT_GE(std::filesystem::file_size(world.Work() + "/BROWSER.SWP"), 1900u * 256);
    RunCommands();
    const auto& shots = console.Shots();
    const int tops[] = {1, 1, 24, 1978, 1978, 1};   // Ctrl-Q waits for its second key too
    for (int i = 0; i < 6; ++i)
        for (int r : {1, 12, 23}) EXPECT_EQ(TextRow(shots[i].cells, r), Visible(NumberedLine(tops[i] + r - 1, 200), 1));
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), r), Visible(NumberedLine(500 + r, 200), 1));
    CloseViewer();
    EXPECT_FALSE(SwapFileLeft());
}

// ---------------------------------------------------------------------------------------------
// Fatal errors: the message on the status row, a key, the tear-down, exit code 1.
// ---------------------------------------------------------------------------------------------

namespace {

void ViewWithStore(const char* name) {
    ViewerState.fileName = name;
    SetUpViewer();
}

// From now on the open file `hostPath` can be written but no longer read.
void BreakForReading(const std::string& hostPath) {
    const int writeOnly = open((hostPath + ".w").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(writeOnly, 0);
    bool found = false;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec) != std::filesystem::path(hostPath)) continue;
        ASSERT_GE(dup2(writeOnly, std::stoi(e.path().filename().string())), 0);
        found = true;
    }
    close(writeOnly);
    ASSERT_TRUE(found);
}

// Swap-file writes beyond `bytes` fail (EFBIG) while it is in force.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit saved {};
    void (*oldHandler)(int) = nullptr;
};

const struct {
    const char* name;
    std::function<void(const std::string& work)> run;
    const char* message;
    const char* explained;   // what the line on standard error says, after the program name
} fatals[] = {
    {"the swap file cannot be created",
     [](const std::string& work) {
         MakeDirs(work + "/BROWSER.SWP");
         ViewFile("R.TXT");
     },
     "Недостатъчна памет", "cannot create BROWSER.SWP (<work>/BROWSER.SWP): Is a directory"},
    {"the current directory is read-only",
     [](const std::string& work) {
         // Not even root may create files in /proc.
         ASSERT_EQ(chdir("/proc"), 0);
         ViewFile(M(work + "/R.TXT"));
     },
     "Недостатъчна памет", "cannot create BROWSER.SWP (/proc/BROWSER.SWP): No such file or directory"},
    {"the file cannot be opened",
     [](const std::string&) {
         ViewWithStore("R.TXT");
         LoadFile("GONE.TXT");
     },
     "Error while trying to open file", "cannot open GONE.TXT (<work>/GONE.TXT): No such file or directory"},
    {"the file cannot be read",
     [](const std::string&) {
         ViewWithStore("R.TXT");
         LoadFile("/proc/self/mem");   // reading its first page fails with EIO
     },
     "Error while trying to read file", "cannot read /proc/self/mem (/proc/self/mem): Input/output error"},
    {"a line cannot be taken from the store",
     [](const std::string& work) {
         SetSwapBudget(16 << 10);
         ViewWithStore("R.TXT");
         BreakForReading(work + "/BROWSER.SWP");
         RunCommands();   // End stays in memory; Home needs the first page back
     },
     "Error while reading from swap file", "cannot read BROWSER.SWP (<work>/BROWSER.SWP): Bad file descriptor"},
    {"a line cannot be put into the store",
     [](const std::string&) {
         SetSwapBudget(16 << 10);
         FileSizeLimit limit(8 << 10);
         ViewFile("R.TXT");
     },
     "Error while writing to swap file", "cannot write BROWSER.SWP (<work>/BROWSER.SWP): File too large"},
};

}  // namespace

TEST_F(ViewerTest, FatalErrorsEndWithTheirMessageAndExitCode1) {
    for (const auto& c : fatals) {
        SCOPED_TRACE(c.name);
        FreshStart();
        std::filesystem::remove_all(world.Work());
        MakeDirs(world.Work());
        std::filesystem::current_path(world.Work());
        WriteWork("R.TXT", NumberedLines(2000));
        ScriptedConsole console("<End><Home><Enter>");
        const ProgramEnded ended = RunInProcess([&] { c.run(world.Work()); });
        std::filesystem::current_path(world.Work());
        EXPECT_EQ(ended.exitCode, 1);
        EXPECT_EQ(ended.message, "");
        std::string explained = c.explained;
        if (const size_t at = explained.find("<work>"); at != std::string::npos) explained.replace(at, 6, world.Work());
        EXPECT_NE(ended.explanation.find(": " + explained), std::string::npos) << ended.explanation;
        EXPECT_TRUE(SomeShotShowsStatus(console, std::string(c.message) + ". Натиснете клавиш за връщане в DOS."));
        EXPECT_FALSE(std::filesystem::is_regular_file(world.Work() + "/BROWSER.SWP"));
        EXPECT_EQ(Screen[11][40], (Cell{' ', 0x1A}));   // torn down: blank, light green on blue
        EXPECT_EQ(Cursor.shape, CursorShape::Block);
    }
}

// Sparse files: their size costs no disk. A few lines and a Ctrl-Z come first, so only those
// are read.
TEST_F(ViewerTest, LargeFilesLoadTheirLinesAndShowTheirSize) {
    for (const auto& f : LargeByteCounts) {
        SCOPED_TRACE(f.bytes);
        FreshStart();
        WriteWork("BIG.TXT", "first line\r\nsecond line\r\n\x1A");
        ASSERT_EQ(truncate((world.Work() + "/BIG.TXT").c_str(), f.bytes), 0);
        ScriptedConsole console("<Esc>");
        const ProgramEnded ended = RunInProcess([] { ViewFile("BIG.TXT"); });
        EXPECT_EQ(ended.exitCode, -100) << "the viewer returned";
        EXPECT_EQ(ViewerState.fileSize, f.bytes);
        EXPECT_EQ(ViewerState.lineCount, 2);
        const ScreenCells& seen = console.ScreenAtLastRequest();
        EXPECT_EQ(TextRow(seen, 2), Visible("second line", 1));
        EXPECT_EQ(ScreenText(seen, 25, 63, 79), "Байтове: " + PadRight(f.shown, 6) + "QZ");
    }
}
