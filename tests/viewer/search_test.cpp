// The viewer's search, go to line and markers, driven by keys on the scripted console.
#include "tests/viewer/viewer_fixture.h"

#include <map>
#include <optional>
#include <vector>

namespace {

constexpr uint8_t HighlightAttr = 0x4F;

// A report of `count` lines "line N", with the given texts (UTF-8) in place of some of them.
std::string ReportWith(int count, const std::map<int, std::string>& placed) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) {
        auto it = placed.find(n);
        bytes += (it != placed.end() ? M(it->second) : NumberedLine(n, 0)) + "\r\n";
    }
    return bytes;
}

// The highlighted cells of a screen: screen row and column where the run starts, its length.
struct Span {
    int row = 0, col = 0, length = 0;
    bool operator==(const Span&) const = default;
};
std::optional<Span> HighlightOn(const ScreenCells& cells) {
    for (int row = 2; row < ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col) {
            if (ScreenAttr(cells, row, col) != HighlightAttr) continue;
            Span s{row, col, 0};
            while (col <= ScreenCols && ScreenAttr(cells, row, col) == HighlightAttr) ++col, ++s.length;
            return s;
        }
    return std::nullopt;
}

// What the user saw of every hit, in order: the highlight and the status line beside it.
struct Seen {
    Span highlight;
    std::string status;
};
std::vector<Seen> HitsSeen(const ScriptedConsole& console) {
    std::vector<Seen> hits;
    for (const auto& shot : console.Shots())
        if (auto span = HighlightOn(shot.cells)) hits.push_back({*span, StatusText(shot.cells)});
    return hits;
}

const std::string NotFound = "Стринга не е открит. Натиснете клавиш...";

class ViewerSearchTest : public ViewerTest {
protected:
    // Runs the viewer on R.TXT to its end; true when it returned, as after Esc.
    bool ViewReport(const ScriptedConsole& console) {
        const ProgramEnded ended = RunInProcess([] { ViewFile("R.TXT"); });
        EXPECT_FALSE(console.RanOutOfKeys());
        return ended.exitCode == -100;
    }
};

// ---------------------------------------------------------------------------------------------
// Search: what is found, where the window goes, what is highlighted
// ---------------------------------------------------------------------------------------------

struct Expected {
    int row, col, length;     // highlight: screen row and column
    const char* lines;        // the status line's field, "Редове: 98 - 120"
    const char* column;       // "Кол: 30 "
};
const struct SearchCase {
    const char* name;
    int lineCount;
    std::map<int, std::string> placed;
    const char* keys;          // the viewer's Esc follows
    std::vector<Expected> hits;
    bool notFound;             // the notice "Стринга не е открит" came up
} searches[] = {
    {"small Latin without capitals finds capitals", 30, {{3, "HELLO WORLD"}},
     "<CtrlQ>fworld<Enter><Enter>", {{4, 8, 5, "Редове: 1 - 23", "Кол: 1  "}}, false},
    {"with capitals the case must match", 30, {{3, "HELLO WORLD"}, {10, "hello world"}},
     "<CtrlQ>fworld<Enter>n", {{11, 8, 5, "Редове: 1 - 23", "Кол: 1  "}}, false},
    {"with capitals nothing of another case is found", 30, {{3, "HELLO WORLD"}},
     "<CtrlQ>fworld<Enter>n<Enter>", {}, true},
    {"иван without capitals finds ИВАН", 30, {{4, "ПЕТРОВ ИВАН   7501011234"}},
     "<CtrlQ>fиван<Enter><Enter>", {{5, 9, 4, "Редове: 1 - 23", "Кол: 1  "}}, false},
    {"иван with capitals does not find ИВАН", 30, {{4, "ПЕТРОВ ИВАН"}},
     "<CtrlQ>fиван<Enter>n<Enter>", {}, true},
    {"б never finds Ъ", 30, {{4, "ЪЪЪ Ъ"}}, "<CtrlQ>fб<Enter><Enter><Enter>", {}, true},
    {"ъ never finds Б", 30, {{4, "БББ Б"}}, "<CtrlQ>fъ<Enter><Enter><Enter>", {}, true},
    {"line 5 in place, line 100 third row, then not found", 120,
     {{5, "mark here"}, {100, "mark there"}}, "<CtrlQ>fmark<Enter><Enter><CtrlL><CtrlL><Enter>",
     {{6, 2, 4, "Редове: 1 - 23", "Кол: 1  "}, {4, 2, 4, "Редове: 98 - 120", "Кол: 1  "}}, true},
    {"a moved window starts the repeated search afresh", 120, {{5, "mark"}, {100, "mark"}},
     "<CtrlQ>fmark<Enter><Enter><Down><CtrlL>",
     {{6, 2, 4, "Редове: 1 - 23", "Кол: 1  "}, {5, 2, 4, "Редове: 2 - 24", "Кол: 1  "}}, false},
    {"the window's first line is searched", 60, {{30, "mark"}},
     "<CtrlQ>l30<Enter><CtrlQ>fmark<Enter><Enter>", {{2, 2, 4, "Редове: 30 - 52", "Кол: 1  "}}, false},
    {"twice in one line is one hit; the next search goes on below", 30,
     {{7, "abc abc"}, {9, "x abc"}}, "<CtrlQ>fabc<Enter><Enter><CtrlL><CtrlL><Enter>",
     {{8, 2, 3, "Редове: 1 - 23", "Кол: 1  "}, {10, 4, 3, "Редове: 1 - 23", "Кол: 1  "}}, true},
    {"a hit at position 100 of 6 characters shows from column 30", 30,
     {{2, std::string(99, '.') + "needle"}}, "<CtrlQ>fneedle<Enter><Enter>",
     {{3, 72, 6, "Редове: 1 - 23", "Кол: 30 "}}, false},
    {"a hit left of the window keeps two positions before it", 30,
     {{2, std::string(99, '.') + "needle"}, {3, "....needle"}},
     "<CtrlQ>fneedle<Enter><Enter><CtrlL>",
     {{3, 72, 6, "Редове: 1 - 23", "Кол: 30 "}, {4, 4, 6, "Редове: 1 - 23", "Кол: 3  "}}, false},
    {"a hit at position 2 brings the window back to column 1", 30, {{2, ".needle"}},
     "<CtrlF><CtrlQ>fneedle<Enter><Enter>", {{3, 3, 6, "Редове: 1 - 23", "Кол: 1  "}}, false},
    {"lines shorter than the text are passed over", 30, {{2, "abc"}, {20, "xx abcdefghij"}},
     "<CtrlQ>fabcdefghij<Enter><Enter>", {{21, 5, 10, "Редове: 1 - 23", "Кол: 1  "}}, false},
    {"a text longer than every line is not found", 30, {}, "<CtrlQ>fthis text is longer<Enter><Enter><Enter>",
     {}, true},
    {"an empty file has nothing to find", 0, {}, "<CtrlQ>fx<Enter><Enter><Enter>", {}, true},
    {"the previous text is the default of a new search", 30, {{5, "mark"}, {6, "mark"}},
     "<CtrlQ>fmark<Enter><Enter><CtrlQ>f<Enter><Enter>",
     {{6, 2, 4, "Редове: 1 - 23", "Кол: 1  "}, {6, 2, 4, "Редове: 1 - 23", "Кол: 1  "}}, false},
    {"repeat before any search does nothing", 30, {{5, "mark"}}, "<CtrlL>", {}, false},
    {"an empty search text asks nothing more", 30, {{5, "mark"}}, "<CtrlQ>f<Enter>", {}, false},
    {"Esc at the search text gives up", 30, {{5, "mark"}}, "<CtrlQ>fmark<Esc>", {}, false},
};

TEST_F(ViewerSearchTest, FindsPlacesAndHighlightsTheHit) {
    for (const auto& c : searches) {
        SCOPED_TRACE(c.name);
        ResetViewer();
        ResetScreen();
        WriteWork("R.TXT", ReportWith(c.lineCount, c.placed));
        ScriptedConsole console(std::string(c.keys) + "<Esc>");
        EXPECT_TRUE(ViewReport(console));
        const auto hits = HitsSeen(console);
        ASSERT_EQ(hits.size(), c.hits.size());
        for (size_t i = 0; i < hits.size(); ++i) {
            SCOPED_TRACE("hit " + std::to_string(i + 1));
            const Expected& e = c.hits[i];
            EXPECT_EQ(hits[i].highlight, (Span{e.row, e.col, e.length}));
            EXPECT_NE(hits[i].status.find(e.lines), std::string::npos) << hits[i].status;
            EXPECT_NE(hits[i].status.find(e.column), std::string::npos) << hits[i].status;
        }
        EXPECT_EQ(SomeShotShowsStatus(console, NotFound), c.notFound);
    }
}

TEST_F(ViewerSearchTest, CaseQuestionOffersTheLastAnswer) {
    WriteWork("R.TXT", ReportWith(30, {{5, "mark"}}));
    ScriptedConsole console("<CtrlQ>fmark<Enter>n<CtrlQ>f<Enter><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console));
    EXPECT_TRUE(SomeShotShowsStatus(console, "Без главни? [Y]"));
    EXPECT_TRUE(SomeShotShowsStatus(console, "Без главни? [N]"));
    EXPECT_FALSE(ViewerState.ignoreCase);   // Enter took the default, the last answer
}

// The highlight waits for the next key without taking it: Ctrl-Q 7 then runs as a command
// (its notice comes up), and the hit's cells are back in the stripe of their row.
TEST_F(ViewerSearchTest, NextKeyRemovesTheHighlightAndRuns) {
    WriteWork("R.TXT", ReportWith(30, {{4, "..mark"}, {5, "..mark"}}));
    for (const char* stripeCase : {"<CtrlQ>fmark<Enter><Enter>", "<CtrlQ>fmark<Enter><Enter><CtrlL>"}) {
        SCOPED_TRACE(stripeCase);
        ResetViewer();
        ScriptedConsole console(std::string(stripeCase) + "<CtrlQ>7<Enter><Esc>");
        EXPECT_TRUE(ViewReport(console));
        const auto hits = HitsSeen(console);
        ASSERT_FALSE(hits.empty());
        const Span hit = hits.back().highlight;
        const ScreenCells* notice = nullptr;
        for (const auto& shot : console.Shots())
            if (StatusText(shot.cells).rfind("Marker 7 not set. Натиснете клавиш...", 0) == 0)
                notice = &shot.cells;
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(HighlightOn(*notice));
        const uint8_t stripe = (hit.row - 1) % 2 == 1 ? 0x70 : 0x30;
        for (int col = hit.col; col < hit.col + hit.length; ++col)
            EXPECT_EQ(ScreenAttr(*notice, hit.row, col), stripe) << "column " << col;
    }
}

// A click while the hit is highlighted ends nothing: the highlight stays until a key comes,
// and the click, kept in its place, reaches the command loop before that key. The user clicks
// at the first wait and types only at the next, so a wait that a click ends, or one that eats
// the click or the key, shows here.
TEST_F(ViewerSearchTest, AClickDuringTheHighlightEndsNothingAndIsKept) {
    WriteWork("R.TXT", ReportWith(30, {{4, "..mark"}}));
    const std::string notice = "Marker 7 not set. Натиснете клавиш...";
    const struct {
        const char* click;
        bool leaves;   // the command loop leaves on the click, before the key's command
    } clicks[] = {
        {"<MouseLeft>", false},
        {"<MouseRight>", true},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.click);
        ResetViewer();
        ResetScreen();
        ScriptedConsole console("<CtrlQ>fmark<Enter><Enter>");
        console.SetMousePresent(true);
        std::vector<std::optional<Span>> highlightAtWait;
        std::vector<bool> pointerAtWait;
        console.OnWait([&] {
            highlightAtWait.push_back(HighlightOn(console.ScreenAtLastRequest()));
            pointerAtWait.push_back(console.Pointer().Shown());
            console.AddKeys(highlightAtWait.size() == 1 ? c.click : "<CtrlQ>7<Enter><Esc>");
        });
        EXPECT_TRUE(ViewReport(console));
        ASSERT_EQ(highlightAtWait.size(), 2u);
        EXPECT_EQ(highlightAtWait[0], (Span{5, 4, 4}));
        EXPECT_EQ(highlightAtWait[1], (Span{5, 4, 4}));   // after the click, still on
        EXPECT_EQ(pointerAtWait, (std::vector<bool>{true, true}));
        EXPECT_EQ(console.Pointer().Over(Cell{}), (Cell{0x04, 0x1C}));   // ♦ in frameAttr
        EXPECT_EQ(SomeShotShowsStatus(console, notice), !c.leaves);
        EXPECT_EQ(console.KeysLeft(), c.leaves ? 4u : 0u);   // Ctrl-Q 7 Enter Esc never read
        EXPECT_TRUE(console.Delays().empty());               // the wait polls nothing
    }
}

// A store that pages: 16 KiB keep four pages of 16 lines, the rest of 2000 lines lives in the
// swap file, and every hit below the first pages is read back from it.
TEST_F(ViewerSearchTest, FindsHitsInAPagedStore) {
    SetSwapBudget(16 << 10);
    WriteWork("R.TXT", ReportWith(2000, {{3, "mark"}, {1500, "..mark"}, {1990, "mark"}}));
    ScriptedConsole console("<CtrlQ>fmark<Enter><Enter><CtrlL><CtrlL><CtrlL><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console));
    const auto hits = HitsSeen(console);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].highlight, (Span{4, 2, 4}));
    EXPECT_EQ(hits[1].highlight, (Span{4, 4, 4}));
    EXPECT_NE(hits[1].status.find("Редове: 1498 - 1520"), std::string::npos);
    EXPECT_NE(hits[2].status.find("Редове: 1988 - 2000"), std::string::npos);
    EXPECT_TRUE(SomeShotShowsStatus(console, NotFound));
}

// A line the store cannot give back ends the viewing like every other store failure. The
// store is taken away under the viewer; the prompts before the search read no line.
TEST_F(ViewerSearchTest, StoreFailureWhileSearchingIsFatal) {
    WriteWork("R.TXT", ReportWith(30, {}));
    ScriptedConsole console("<CtrlQ>fmark<Enter><Enter><Enter>");
    ViewerState.fileName = "R.TXT";
    const ProgramEnded ended = RunInProcess([&] {
        SetUpViewer();
        DisposeSwapArray(ViewerState.store, true);
        RunCommands();
    });
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_TRUE(ended.explanation.ends_with(": R.TXT: Error while reading from swap file\n")) << ended.explanation;
    EXPECT_TRUE(SomeShotShowsStatus(console, "Error while reading from swap file. Натиснете клавиш за връщане в DOS."));
}

// ---------------------------------------------------------------------------------------------
// Go to line
// ---------------------------------------------------------------------------------------------

const struct {
    const char* name;
    int lineCount;
    const char* keys;   // the viewer's Esc follows
    int topLine;
    bool refused;       // the entry beeped at least once
} jumps[] = {
    {"a line inside the file", 100, "<CtrlQ>l50<Enter>", 50, false},
    {"the last line", 100, "<CtrlQ>l100<Enter>", 100, false},
    {"line 0 is refused", 100, "<CtrlQ>l0<Enter><Esc>", 1, true},
    {"past the last line is refused", 100, "<CtrlQ>l101<Enter><Esc>", 1, true},
    {"Esc keeps the window", 100, "<PgDn><CtrlQ>l5<Esc>", 24, false},
    {"the current line is the default", 100, "<PgDn><CtrlQ>l<Enter>", 24, false},
    {"an empty file accepts no line 1", 0, "<CtrlQ>l1<Enter><Esc>", 1, true},
    {"an empty file accepts not even the default", 0, "<CtrlQ>l<Enter><Esc>", 1, true},
    {"a one-line file accepts 1", 1, "<CtrlQ>l1<Enter>", 1, false},
    {"a one-line file refuses 2", 1, "<CtrlQ>l2<Enter><Esc>", 1, true},
    {"a one-line file refuses 0", 1, "<CtrlQ>l0<Enter><Esc>", 1, true},
};

TEST_F(ViewerSearchTest, GoToLineTakesOnlyLinesOfTheFile) {
    for (const auto& c : jumps) {
        SCOPED_TRACE(c.name);
        ResetViewer();
        ResetScreen();
        WriteWork("R.TXT", ReportWith(c.lineCount, {}));
        ScriptedConsole console(std::string(c.keys) + "<Esc>");
        EXPECT_TRUE(ViewReport(console));
        EXPECT_EQ(ViewerState.topLine, c.topLine);
        EXPECT_EQ(console.BellCount() > 0, c.refused);
        if (c.topLine <= c.lineCount) {
            EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible(NumberedLine(c.topLine, 0), 1));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Markers
// ---------------------------------------------------------------------------------------------

const struct {
    const char* name;
    const char* keys;   // the viewer's Esc follows
    int topLine, firstColumn;
    const char* notice; // "" for none
} markerCases[] = {
    {"a marker brings back line and column", "<PgDn><CtrlF><CtrlK>3<Home><CtrlQ>3", 24, 21, ""},
    {"markers 0 and 9 are kept apart", "<CtrlK>0<PgDn><CtrlK>9<CtrlQ>0", 1, 1, ""},
    {"setting a marker again overwrites it", "<CtrlK>5<PgDn><CtrlK>5<Home><CtrlQ>5", 24, 1, ""},
    {"a marker never set", "<PgDn><CtrlQ>7<Enter>", 24, 1, "Marker 7 not set. Натиснете клавиш..."},
    {"loading another file clears every marker", "<PgDn><CtrlK>7<CtrlK>dB.TXT<Enter><CtrlQ>7<Enter>",
     1, 1, "Marker 7 not set. Натиснете клавиш..."},
};

TEST_F(ViewerSearchTest, MarkersKeepPlaces) {
    for (const auto& c : markerCases) {
        SCOPED_TRACE(c.name);
        ResetViewer();
        ResetScreen();
        WriteWork("R.TXT", ReportWith(100, {}));
        WriteWork("B.TXT", ReportWith(100, {}));
        ScriptedConsole console(std::string(c.keys) + "<Esc>");
        EXPECT_TRUE(ViewReport(console));
        EXPECT_EQ(ViewerState.topLine, c.topLine);
        EXPECT_EQ(ViewerState.firstColumn, c.firstColumn);
        EXPECT_EQ(SomeShotShowsStatus(console, "Marker "), *c.notice != '\0');
        if (*c.notice) {
            EXPECT_TRUE(SomeShotShowsStatus(console, c.notice));
        }
    }
}

}  // namespace
