// The viewer's key table: what every scrolling key does to the position and the screen, and
// the ways out of the command loop.
#include "tests/viewer/viewer_fixture.h"

namespace {

// A 100-line report of 120-character lines: textRows 23, so lastTop is 78.
const struct {
    const char* name;
    std::string keys;
    int topLine, firstColumn;
} moves[] = {
    {"Down", "<Down>", 2, 1},
    {"Ctrl-X", "<CtrlX>", 2, 1},
    {"Ctrl-Z", "<CtrlZ>", 2, 1},
    {"Up", "<Down><Down><Up>", 2, 1},
    {"Ctrl-E", "<Down><Down><CtrlE>", 2, 1},
    {"Ctrl-W", "<Down><Down><CtrlW>", 2, 1},
    {"Up stops at line 1", "<Up><CtrlE>", 1, 1},
    {"Down stops when topLine is lineCount", "<End>" + Repeat("<Down>", 30), 100, 1},
    {"Right", "<Right><Right>", 1, 3},
    {"Ctrl-D", "<CtrlD>", 1, 2},
    {"Left", "<Right><Right><Left>", 1, 2},
    {"Ctrl-S", "<Right><CtrlS>", 1, 1},
    {"Left stops at column 1", "<Left><CtrlS>", 1, 1},
    {"Right stops at column 255", Repeat("<CtrlRight>", 13) + "<Right>", 1, 255},
    {"Ctrl-Right", "<CtrlRight>", 1, 21},
    {"Ctrl-F", "<CtrlF><CtrlF>", 1, 41},
    {"Ctrl-Left from 41 gives 21", "<CtrlRight><CtrlRight><CtrlLeft>", 1, 21},
    {"Ctrl-A from 21 gives 1", "<CtrlF><CtrlA>", 1, 1},
    {"Ctrl-Left from 20 gives 1", Repeat("<Right>", 19) + "<CtrlLeft>", 1, 1},
    {"Ctrl-Right from 250 gives 255", Repeat("<CtrlRight>", 12) + Repeat("<Right>", 9) + "<CtrlRight>", 1, 255},
    {"PgDn", "<PgDn>", 24, 1},
    {"Ctrl-C", "<CtrlC><CtrlC>", 47, 1},
    {"PgDn from 70 gives 93", "<PgDn><PgDn><PgDn><PgDn>", 93, 1},
    {"PgDn from lastTop does nothing", "<End><PgDn>", 78, 1},
    {"PgDn beyond lastTop does nothing", Repeat("<PgDn>", 6), 93, 1},
    {"PgUp from 10 gives 1", Repeat("<Down>", 9) + "<PgUp>", 1, 1},
    {"Ctrl-R from 40 gives 17", Repeat("<Down>", 39) + "<CtrlR>", 17, 1},
    {"Home", "<PgDn><Right><Home>", 1, 1},
    {"Home with only a column moved", "<Right><Home>", 1, 1},
    {"Ctrl-PgUp", "<PgDn><CtrlPgUp>", 1, 1},
    {"Ctrl-Q R", "<PgDn><CtrlQ>R", 1, 1},
    {"Ctrl-Q r", "<PgDn><CtrlQ>r", 1, 1},
    {"Ctrl-Q Ctrl-R", "<PgDn><CtrlQ><CtrlR>", 1, 1},
    {"End", "<Right><End>", 78, 1},
    {"Ctrl-PgDn", "<CtrlPgDn>", 78, 1},
    {"Ctrl-Q C", "<CtrlQ>C", 78, 1},
    {"Ctrl-Q c", "<CtrlQ>c", 78, 1},
    {"End beyond lastTop with column 1 does nothing", Repeat("<PgDn>", 4) + "<End>", 93, 1},
    {"End beyond lastTop with a column moved", Repeat("<PgDn>", 4) + "<Right><End>", 78, 1},
    {"Ctrl-Q then Esc does nothing", "<Down><CtrlQ><Esc><Down>", 3, 1},
    {"Ctrl-K then Esc does nothing", "<Down><CtrlK><Esc><Down>", 3, 1},
    {"Ctrl-Q then an unbound letter", "<Down><CtrlQ>x<Down>", 3, 1},
    {"unbound keys do nothing", "<F2>x<MouseLeft><Tab><Down>", 2, 1},
};

}  // namespace

TEST_F(ViewerTest, KeysMoveTheWindow) {
    WriteWork("R.TXT", NumberedLines(100));
    for (const auto& c : moves) {
        SCOPED_TRACE(c.name);
        FreshStart();
        const ScriptedConsole& console = RunViewer(c.keys + "<Esc>");
        EXPECT_EQ(console.KeysLeft(), 0u);
        EXPECT_EQ(ViewerState.topLine, c.topLine);
        EXPECT_EQ(ViewerState.firstColumn, c.firstColumn);
        // The screen the user saw when the viewer waited for Esc.
        const ScreenCells& seen = console.ScreenAtLastRequest();
        for (int r : {1, 2, 23}) {
            const int n = c.topLine + r - 1;
            EXPECT_EQ(TextRow(seen, r), Visible(n <= 100 ? NumberedLine(n) : "", c.firstColumn)) << "row " << r;
        }
        const int bottom = std::min(c.topLine + 22, 100);
        EXPECT_EQ(ScreenText(seen, 25, 17, 36),
                  MikToUtf8(PadRight(M("Редове: ") + std::to_string(c.topLine) + " - " + std::to_string(bottom), 20)));
        EXPECT_EQ(ScreenText(seen, 25, 39, 46), MikToUtf8(PadRight(M("Кол: ") + std::to_string(c.firstColumn), 8)));
    }
}

TEST_F(ViewerTest, LineScrollsKeepEveryRowRight) {
    // Up and Down scroll the window by a row before redrawing; every row must still show its
    // own line, the new one included.
    WriteWork("R.TXT", NumberedLines(40));
    const ScriptedConsole& console = RunViewer("<Down><Down><Down><Up><Esc>");
    const ScreenCells& seen = console.ScreenAtLastRequest();
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(TextRow(seen, r), Visible(NumberedLine(r + 2), 1)) << "row " << r;
}

TEST_F(ViewerTest, EmptyFileNeverMovesBelowLineOne) {
    WriteWork("E.TXT", "");
    const ScriptedConsole& console = RunViewer("<Down><PgDn><End><Up><PgUp><CtrlQ>C<Esc>", "E.TXT");
    EXPECT_EQ(ViewerState.topLine, 1);
    EXPECT_EQ(ViewerState.lastTop, 1);
    EXPECT_EQ(ScreenText(console.ScreenAtLastRequest(), 25, 17, 36), "Редове: 1 - 0       ");
}

namespace {

const struct {
    const char* name;
    const char* key;
} leaveKeys[] = {
    {"Esc", "<Esc>"},
    {"Ctrl-Break", "<Break>"},
    {"right mouse button", "<MouseRight>"},
};

}  // namespace

TEST_F(ViewerTest, LeaveKeysEndTheViewerAndEraseTheSwapFile) {
    WriteWork("R.TXT", NumberedLines(30));
    for (const auto& c : leaveKeys) {
        SCOPED_TRACE(c.name);
        FreshStart();
        const ScriptedConsole& console = RunViewer(std::string("<Down>") + c.key + "<Down>");   // returns: leaving is no end of the program
        EXPECT_EQ(console.KeysLeft(), 1u);
        EXPECT_FALSE(SwapFileLeft());
        // The screen is left blank in light green on blue, with a block cursor.
        for (int row = 1; row <= ScreenRows; ++row)
            for (int col = 1; col <= ScreenCols; ++col)
                ASSERT_EQ(Screen[row - 1][col - 1], (Cell{' ', 0x1A})) << row << "," << col;
        EXPECT_EQ(Cursor.shape, CursorShape::Block);
    }
}

TEST_F(ViewerTest, CtrlBreakIsAKeyInsideTheViewer) {
    // The check programs stop on Ctrl-Break; the viewer turns the check off and leaves on it.
    WriteWork("R.TXT", NumberedLines(3));
    SetBreakCheck(true);
    ScriptedConsole console("<Break>");
    EXPECT_EQ(RunInProcess([] { ViewFile("R.TXT"); }).exitCode, -100);
}
