// The viewer's screen: the frame and title, striped text rows, the column ruler, the status
// line and the help window.
#include "tests/viewer/viewer_fixture.h"

// Runs the viewer on scripted keys and compares the screens it draws with the expected text and
// colours. The console keeps a shot of the screen for a key request, so a shot shows what the keys
// before it did, and ScreenAtLastRequest is what stood there when the final key was asked for.
// Screen rows and columns count from 1, while TextRow counts from the first row inside the frame.
// Tests that call a prompt directly run SetUpViewer before it and CloseViewer after it.
// ViewerState and Screen are globals that can be read after a run, so loops over a table call
// FreshStart between cases.
TEST_F(ViewerTest, FrameTitleAndStripedRows) {
    WriteWork("R.TXT", NumberedLines(30));
    const ScriptedConsole& console = RunViewer("<Esc>");
    const ScreenCells& seen = console.ScreenAtLastRequest();
    const std::string top = ScreenText(seen, 1);
    EXPECT_NE(top.find("─  РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ  ─"), std::string::npos) << top;
    EXPECT_EQ(ScreenText(seen, 1, 1, 1), "┌");
    EXPECT_EQ(ScreenText(seen, 1, 80, 80), "┐");
    EXPECT_EQ(ScreenAttr(seen, 1, 1), 0x1C);
    EXPECT_EQ(ScreenAttr(seen, 1, 30), 0x1F);
    EXPECT_EQ(ScreenText(seen, 12, 1, 1), "│");
    EXPECT_EQ(ScreenText(seen, 25, 1, 1), "└");
    EXPECT_EQ(ScreenText(seen, 25, 80, 80), "┘");
    // The 23 text rows lie on screen rows 2 to 24, between the frame's top and bottom, hence r +
    // 1. Columns 2 and 79 are the first and last inside the frame, so the stripe is checked at
    // both ends. Row 23 is odd and gets 0x70, the value textAttr must hold after the redraw.
    for (int r = 1; r <= 23; ++r) {
        SCOPED_TRACE(r);
        const uint8_t stripe = r % 2 == 1 ? 0x70 : 0x30;
        EXPECT_EQ(ScreenAttr(seen, r + 1, 2), stripe);
        EXPECT_EQ(ScreenAttr(seen, r + 1, 79), stripe);
    }
    EXPECT_EQ(ViewerState.textAttr, 0x70);   // the attribute of the last row drawn
}

namespace {

// The label's middle digit stands on its column: at column 1 the text puts ▼ on 5 and 010 on 9 to
// 11. Scrolling cuts from the left, so a window at column 10 begins with "10", the rest of that
// label. Five <CtrlRight> give column 101, the last digit of 100; thirteen would give 261 but stop
// at 255, which is a ▼ column.
const struct {
    const char* name;
    std::string keys;
    const char* begins;
} rulers[] = {
    {"column 1", "<AltR>", "∙∙∙∙▼∙∙∙010∙∙∙▼∙∙∙020∙∙∙▼∙∙∙030"},
    {"column 10 starts inside the label 010", Repeat("<Right>", 9) + "<AltR>", "10∙∙∙▼∙∙∙020∙∙∙▼"},
    {"column 255", Repeat("<CtrlRight>", 13) + "<AltR>", "▼∙∙∙260∙∙∙▼∙∙∙270"},
    {"labels of three digits", Repeat("<CtrlRight>", 5) + "<AltR>", "0∙∙∙▼∙∙∙110∙∙∙▼∙∙∙120"},
    {"the ruler follows later moves", "<AltR><Right><Right><Down>", "∙∙▼∙∙∙010∙∙∙▼"},
};

}  // namespace

TEST_F(ViewerTest, RulerShowsTheLinePositions) {
    WriteWork("R.TXT", NumberedLines(30));
    for (const auto& c : rulers) {
        SCOPED_TRACE(c.name);
        // The ruler switch survives the loading of a file, so a case that inherited it switched on
        // would turn it off with its own <AltR>.
        FreshStart();
        const ScriptedConsole& console = RunViewer(c.keys + "<Esc>");
        const ScreenCells& seen = console.ScreenAtLastRequest();
        const std::string begins = c.begins;
        // The ruler starts at screen column 2, so a text of n glyphs ends at column n + 1. The
        // count has to be in glyphs, because ∙ and ▼ take several bytes each in UTF-8.
        EXPECT_EQ(ScreenText(seen, 1, 2, 1 + Glyphs(begins)), begins);
        EXPECT_EQ(ScreenAttr(seen, 1, 2), 0x1F);
        EXPECT_EQ(ScreenAttr(seen, 1, 79), 0x1F);
        EXPECT_EQ(ScreenText(seen, 1, 1, 1), "┌");   // the corners stay
        EXPECT_EQ(ScreenText(seen, 1, 80, 80), "┐");
    }
}

TEST_F(ViewerTest, RulerOffBringsBackTheTitleRow) {
    WriteWork("R.TXT", NumberedLines(30));
    // Shot 0 is taken before the first <AltR>, shot 1 with the ruler on, shot 2 after <Right> and
    // shot 3 after the second <AltR>. The window stands at column 2 by then, yet row 1 must equal
    // that of shot 0, because the title does not depend on the column.
    const ScriptedConsole& console = RunViewer("<AltR><Right><AltR><Esc>");
    const auto& shots = console.Shots();
    ASSERT_GE(shots.size(), 4u);
    EXPECT_NE(ScreenText(shots[1].cells, 1), ScreenText(shots[0].cells, 1));
    EXPECT_EQ(shots[3].cells[0], shots[0].cells[0]);   // every cell and attribute of row 1
    EXPECT_FALSE(ViewerState.rulerOn);
}

TEST_F(ViewerTest, StatusLineFields) {
    WriteWork("R.TXT", NumberedLines(100));
    const ScriptedConsole& console = RunViewer(Repeat("<PgDn>", 4) + Repeat("<Right>", 4) + "<Esc>");
    const ScreenCells& seen = console.ScreenAtLastRequest();
    const std::string bytes = std::to_string(ReadFileBytes(world.Work() + "/R.TXT").size());
    EXPECT_EQ(ScreenText(seen, 25, 3, 15), "R.TXT        ");
    EXPECT_EQ(ScreenText(seen, 25, 17, 36), "Редове: 93 - 100    ");
    EXPECT_EQ(ScreenText(seen, 25, 39, 46), "Кол: 5  ");
    // The number has five places, columns 57 to 61, and is padded with blanks, the same text that
    // totalText holds.
    EXPECT_EQ(ScreenText(seen, 25, 49, 61), "Всичко: 100  ");
    // The label takes columns 63 to 71, so the digits start at 72. The 100 lines of 120 characters
    // plus CR and LF make 12200 bytes, which end at column 76.
    EXPECT_EQ(ScreenText(seen, 25, 63, 72 + static_cast<int>(bytes.size()) - 1), "Байтове: " + bytes);
    EXPECT_EQ(ScreenText(seen, 25, 78, 79), "QZ");
    EXPECT_EQ(ScreenAttr(seen, 25, 78), 0x1C);
    EXPECT_EQ(ScreenAttr(seen, 25, 17), 0x1F);
    EXPECT_EQ(ViewerState.totalText, "100  ");
    // Lines 93..100 fill text rows 1..8; rows 9..23 are blank.
    EXPECT_EQ(TextRow(seen, 8), Visible(NumberedLine(100), 5));
    for (int r = 9; r <= 23; ++r) EXPECT_EQ(TextRow(seen, r), std::string(78, ' ')) << "row " << r;
}

TEST_F(ViewerTest, EmptyFileStatusAndRows) {
    WriteWork("E.TXT", "");
    const ScriptedConsole& console = RunViewer("<Esc>", "E.TXT");
    const ScreenCells& seen = console.ScreenAtLastRequest();
    // The last line shown is the smaller of topLine + 22 and the line count. With no lines that is
    // 0 while the top stays at 1, so the range reads "1 - 0".
    EXPECT_EQ(ScreenText(seen, 25, 17, 36), "Редове: 1 - 0       ");
    EXPECT_EQ(ScreenText(seen, 25, 49, 61), "Всичко: 0    ");
    EXPECT_EQ(ScreenText(seen, 25, 63, 73), "Байтове: 0 ");
    EXPECT_EQ(ViewerState.lineCount, 0);
    // A last top of lineCount - 22 would be negative here; it must not fall below 1.
    EXPECT_EQ(ViewerState.lastTop, 1);
    for (int r = 1; r <= 23; ++r) {
        EXPECT_EQ(TextRow(seen, r), std::string(78, ' ')) << "row " << r;
        // The stripes are painted on rows without text too.
        EXPECT_EQ(ScreenAttr(seen, r + 1, 40), r % 2 == 1 ? 0x70 : 0x30);
    }
}

TEST_F(ViewerTest, RowsFromFirstColumn) {
    // Line 1 has 10 characters, line 2 has 11, line 3 has 9: at column 10 the first shows its
    // last character alone, the second two characters and the third is blank.
    WriteWork("R.TXT", "abcdefghij\r\nabcdefghijk\r\nabcdefghi\r\n");
    const ScriptedConsole& console = RunViewer(Repeat("<Right>", 9) + "<Esc>");
    const ScreenCells& seen = console.ScreenAtLastRequest();
    EXPECT_EQ(TextRow(seen, 1), "j" + std::string(77, ' '));
    EXPECT_EQ(TextRow(seen, 2), "jk" + std::string(76, ' '));
    EXPECT_EQ(TextRow(seen, 3), std::string(78, ' '));
}

TEST_F(ViewerTest, HelpWindowShowsTheCommandsAndRestoresTheScreen) {
    WriteWork("R.TXT", NumberedLines(30));
    // Shot 1 shows the help after <F1>, shot 2 the screen after <Down> closed it, shot 3 the help
    // opened by both mouse buttons, and shot 4 the screen after the left button closed that. The
    // fifth request is the one answered by <Esc>.
    const ScriptedConsole& console = RunViewer("<F1><Down><MouseBoth><MouseLeft><Esc>");
    const auto& shots = console.Shots();
    ASSERT_GE(shots.size(), 5u);
    // Whole screens are compared with this one later, attributes included, so the help must put
    // back the colours under it as well as the text.
    const ScreenCells& before = shots[0].cells;
    const ScreenCells& help = shots[1].cells;
    const std::string top = ScreenText(help, 3, 16, 65);
    EXPECT_NE(top.find("─ Команди ─"), std::string::npos) << top;
    EXPECT_EQ(ScreenText(help, 3, 16, 16), "┌");
    EXPECT_EQ(ScreenText(help, 3, 65, 65), "┐");
    EXPECT_EQ(ScreenText(help, 23, 16, 65), "└────────────────────────────────────────────────┘");
    // The texts are 48 cells wide and fill columns 17 to 64 between the frame's sides at 16 and
    // 65. The 19 of them take rows 4 to 22, so adding a command means moving the bottom edge
    // checked at row 23.
    const char* lines[] = {
        " Нагоре           <Up>        <CtrlE>   <CtrlW> ",
        " Надолу           <Down>      <CtrlX>   <CtrlZ> ",
        " Наляво           <Left>      <CtrlS>           ",
        " Надясно          <Right>     <CtrlD>           ",
        " Наляво 20 колони             <CtrlLeft>        ",
        " Надясно 20 колони            <CtrlRight>       ",
        " Екран нагоре     <PgUp>      <CtrlR>           ",
        " Екран надолу     <PgDn>      <CtrlC>           ",
        " В началото       <^PgUp>     <CtrlQ>R  <Home>  ",
        " В края           <^PgDn>     <CtrlQ>C  <End>   ",
        " Търсене низ      <CtrlQ>F                      ",
        " Повторно търсене <CtrlL>                       ",
        " Иди на линия №   <CtrlQ>L                      ",
        " Дай маркер 0..9  <CtrlK>n                      ",
        " Иди маркер  0..9 <CtrlQ>n                      ",
        " Отпечатване      <AltP>      { 60 реда на стр }",
        " Правила          <AltR>                        ",
        " Нов файл           F3         <CtrlK>D  <AltF> ",
        " Изход            <CtrlBreak>  <Esc>            ",
    };
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(ScreenText(help, 4 + i, 17, 64), lines[i]) << "line " << i + 1;
        EXPECT_EQ(ScreenAttr(help, 4 + i, 17), 0x3E);
        EXPECT_EQ(ScreenAttr(help, 4 + i, 16), 0x1C);
    }
    EXPECT_EQ(ScreenAttr(help, 3, 37), 0x1F);   // the title
    // The key that closes the help is consumed: Down did not move the window.
    EXPECT_EQ(shots[2].cells, before);
    EXPECT_EQ(ScreenText(shots[3].cells, 4, 17, 64), lines[0]);   // both buttons: help again
    EXPECT_EQ(shots[4].cells, before);
    EXPECT_EQ(ViewerState.topLine, 1);
}

// ---------------------------------------------------------------------------------------------
// The dialogue on the status row
// ---------------------------------------------------------------------------------------------

namespace {

// The value starts as 33 and must still be 33 after Esc. A digit typed first, at the start or
// after a refusal, replaces the whole entry: 7, 0 and 5 are tried as three numbers, not as 705. An
// editing key keeps the entry instead, so 500 refused and then <Backspace> gives 50.
const struct {
    const char* name;
    long low, high;
    const char* keys;
    bool escaped;
    long value;
    // One bell sounds for a refused Enter, so this is the number of refusals.
    int bells;
} numbers[] = {
    {"a value in the range", 1, 100, "50<Enter>", false, 50, 0},
    {"outside the range: refused, editing goes on", 1, 100, "500<Enter><Backspace><Enter>", false, 50, 1},
    {"equal bounds accept only that value", 5, 5, "7<Enter>0<Enter>5<Enter>", false, 5, 2},
    {"equal bounds: the refused entry stays to be edited", 5, 5, "57<Enter><End><Backspace><Enter>", false, 5, 1},
    {"an empty range accepts nothing", 1, 0, "1<Enter>0<Enter><Esc>", true, 33, 2},
    {"Esc after a refusal leaves the value as it came", 5, 5, "9<Enter><Esc>", true, 33, 1},
};

}  // namespace

TEST_F(ViewerTest, PromptNumberKeepsToItsRange) {
    WriteWork("R.TXT", NumberedLines(30));
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.name);
        FreshStart();
        ScriptedConsole console(c.keys);
        // SetUpViewer loads the file named in ViewerState, so the name has to be set first.
        ViewerState.fileName = "R.TXT";
        SetUpViewer();
        bool escaped = false;
        long value = 33;
        // RunInProcess reports exit code -100 when the function returned by itself, which tells a
        // normal return from an ending of the program.
        const ProgramEnded ended = RunInProcess([&] { PromptNumber("N: ", c.low, c.high, escaped, value); });
        EXPECT_EQ(ended.exitCode, -100) << "the prompt did not return";
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(console.BellCount(), c.bells);
        EXPECT_EQ(console.KeysLeft(), 0u);
        // The prompt stood on the status row from column 3; the status line is back after it.
        EXPECT_TRUE(SomeShotShowsStatus(console, "N: 33"));
        EXPECT_EQ(ScreenText(Screen, 25, 17, 30), "Редове: 1 - 23");
        CloseViewer();
    }
}

TEST_F(ViewerTest, PromptYesNoAndNoticeOnTheStatusRow) {
    WriteWork("R.TXT", NumberedLines(30));
    // Enter takes the default answer of the first question, n answers the second against its
    // default Y, and <Down> dismisses the notice.
    ScriptedConsole console("<Enter>n<Down>");
    ViewerState.fileName = "R.TXT";
    SetUpViewer();
    ViewerState.statusSuppressed = false;
    EXPECT_TRUE(PromptYesNo(M("Още?"), 'Y'));
    EXPECT_TRUE(SomeShotShowsStatus(console, "Още? [Y] "));
    EXPECT_FALSE(PromptYesNo(M("Още?"), 'Y'));
    ShowNotice(M("Готово"));
    EXPECT_TRUE(SomeShotShowsStatus(console, "Готово. Натиснете клавиш..."));
    EXPECT_EQ(console.KeysLeft(), 0u);   // the notice's key is consumed, not executed
    // The range still starts at 1: had <Down> reached the command loop, it would read 2 - 24.
    EXPECT_EQ(ScreenText(Screen, 25, 17, 30), "Редове: 1 - 23");
    EXPECT_EQ(ScreenAttr(Screen, 25, 3), 0x1F);
    CloseViewer();
}

TEST_F(ViewerTest, MouseButtonsAnswerThePromptsWhenAMouseIsPresent) {
    WriteWork("A.TXT", NumberedLines(30));
    ScriptedConsole console("<PgDn><CtrlK>D<MouseRight><MouseLeft><Down><MouseRight>");
    // The mouse must be present before the viewer starts, since the script answers a prompt with a
    // button.
    console.SetMousePresent(true);
    ViewFile("A.TXT");
    // The right button cancelled the name prompt; the left one does nothing in the loop;
    // the right one left the viewer.
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(ViewerState.topLine, 25);
    EXPECT_EQ(MikToUtf8(ViewerState.fileName), "A.TXT");
}

TEST_F(ViewerTest, TheLineFieldOfFiveDigitNumbersLeavesNoDigitBehind) {
    WriteWork("R.TXT", NumberedLines(10100, 20));
    const ScriptedConsole& console = RunViewer("<CtrlQ>l10000<Enter><CtrlQ>R<Esc>");
    const auto& shots = console.Shots();
    ASSERT_GE(shots.size(), 2u);
    const ScreenCells& deep = shots[shots.size() - 3].cells;   // before Ctrl-Q R and its second key
    EXPECT_EQ(ScreenText(deep, 25, 17, 38), "Редове: 10000 - 10022 ");
    EXPECT_EQ(ScreenText(deep, 25, 39, 44), "Кол: 1");
    const ScreenCells& back = console.ScreenAtLastRequest();
    // The range "10000 - 10022" makes the field 21 cells long and reaches column 37, one past its
    // usual end at 36. The shorter text must blank that cell, or the final 2 of 10022 would stay
    // on the screen.
    EXPECT_EQ(ScreenText(back, 25, 17, 38), "Редове: 1 - 23        ");
    EXPECT_EQ(ScreenText(back, 25, 39, 44), "Кол: 1");
}

TEST(ViewerByteCount, LargeCountsFitBeforeTheMark) {
    // The number has six columns, so 999999 is still written in full. INT64_MAX is one less than 2
    // to the 63rd; divided by 2 to the 50th it comes to just under 8192, and the expected 8192P
    // shows that the result is rounded, not cut to 8191.
    std::vector<ShownByteCount> counts = {{0, "0"}, {999999, "999999"}, {INT64_MAX, "8192P"}};
    counts.insert(counts.end(), std::begin(LargeByteCounts), std::end(LargeByteCounts));
    for (const auto& c : counts) {
        EXPECT_EQ(ByteCountText(c.bytes), c.shown) << c.bytes;
        EXPECT_LE(ByteCountText(c.bytes).size(), 6u) << "columns 72..77, before the mark at 78";
    }
}
