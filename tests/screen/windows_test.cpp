// Cells, colours, windows, scrolling and saved rectangles.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

namespace {

// The fixture gives each test a freshly reset screen filled with a known pattern and keeps a copy
// in `before`, which the tests compare with what is left after drawing. `Screen` and `before` are
// indexed from 0, while window corners, `ScreenText` and `ScreenAttr` count from 1, so
// `Screen[4][8]` is row 5, column 9.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreen();
        // Every cell different, so a misplaced restore shows.
        for (int r = 0; r < ScreenRows; ++r)
            for (int c = 0; c < ScreenCols; ++c)
                Screen[r][c] = Cell{static_cast<uint8_t>('!' + (r * 7 + c) % 90), static_cast<uint8_t>(r + c)};
        before = Screen;
    }
    // The screen state is global, so a window still shown or a changed attribute would otherwise
    // reach the next test.
    void TearDown() override { ResetScreen(); }
    ScreenCells before{};
};

// Makes a window in the colours the tests look for: 0x3E inside, 0x1C for the frame and 0x1F for
// the title. A failure is reported with EXPECT because ASSERT cannot be used in a function that
// returns a value; the caller's ASSERT on `ShowWindow` then stops the test.
Window Make(int left, int top, int right, int bottom, bool framed, bool clearOnShow, bool keepContents,
            std::string_view title = "") {
    Window w = nullptr;
    EXPECT_TRUE(MakeWindow(w, left, top, right, bottom, framed, clearOnShow, keepContents, 0x3E, 0x1C, 0x1F, title));
    return w;
}

TEST_F(Windows, ShowAndHideRestoreTheScreenExactly) {
    Window w = Make(10, 5, 30, 12, true, true, false, " T ");
    ASSERT_TRUE(ShowWindow(w));
    WriteInWindow("text in the window", 1, 1, 0x70);
    EXPECT_NE(Screen, before);
    ASSERT_TRUE(HideTopWindow());
    EXPECT_EQ(Screen, before);
    // No window is shown any more, so a second hide reports false.
    EXPECT_FALSE(HideTopWindow());
    DisposeWindow(w);
    EXPECT_EQ(w, nullptr);
}

// The frame takes columns 10 and 30, leaving 19 columns inside. The title has 9 characters, so (19
// - 9) / 2 = 5 line characters stand on each side and the title covers columns 16 to 24. The
// attribute checks probe both sides of those borders.
TEST_F(Windows, FrameAndTitleAreDrawnWithTheCharactersOfWhenTheWindowWasMade) {
    // `M` makes the title MIK, one byte a letter, so its length in bytes is its width in cells.
    Window w = Make(10, 5, 30, 9, true, true, false, M(" Команди "));
    SetFrameChars(MikSingleFrame);   // later windows only
    ASSERT_TRUE(ShowWindow(w));
    const auto line = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "═";
        return s;
    };
    EXPECT_EQ(ScreenText(Screen, 5, 10, 30), "╔" + line(5) + " Команди " + line(5) + "╗");
    EXPECT_EQ(ScreenText(Screen, 6, 10, 30), "║" + std::string(19, ' ') + "║");
    EXPECT_EQ(ScreenText(Screen, 9, 10, 30), "╚" + line(19) + "╝");
    EXPECT_EQ(ScreenAttr(Screen, 5, 10), 0x1C);
    EXPECT_EQ(ScreenAttr(Screen, 5, 15), 0x1C);
    EXPECT_EQ(ScreenAttr(Screen, 5, 16), 0x1F);   // the title
    EXPECT_EQ(ScreenAttr(Screen, 5, 24), 0x1F);
    EXPECT_EQ(ScreenAttr(Screen, 5, 25), 0x1C);
    EXPECT_EQ(ScreenAttr(Screen, 7, 20), 0x3E);   // cleared in the window attribute
    // Row 5, column 9 is just left of the frame; the next check, row 10, column 21, is just below
    // it.
    EXPECT_EQ(Screen[4][8], before[4][8]);        // outside stays
    EXPECT_EQ(Screen[9][20], before[9][20]);

    // Made after `SetFrameChars`, this window gets the single frame, while `w` above kept the
    // double one although it was shown after the change.
    Window single = Make(40, 5, 44, 7, true, false, false);
    ASSERT_TRUE(ShowWindow(single));
    EXPECT_EQ(ScreenText(Screen, 5, 40, 44), "┌───┐");
    EXPECT_EQ(ScreenText(Screen, 6, 40, 40), "│");
    EXPECT_EQ(ScreenText(Screen, 7, 40, 44), "└───┘");
    EXPECT_EQ(Screen[5][41], before[5][41]);   // not cleared: the interior shows what was there
}

// Six columns less two corners leave four for the title, so "ABCD" stays and the right corner is
// still drawn. Column 7 shows that nothing ran past the frame.
TEST_F(Windows, ATitleWiderThanTheFrameIsCut) {
    Window w = Make(1, 1, 6, 3, true, true, false, "ABCDEFGH");
    ASSERT_TRUE(ShowWindow(w));
    EXPECT_EQ(ScreenText(Screen, 1, 1, 7), "╔ABCD╗" + ScreenText(before, 1, 7, 7));
}

// Showing a window makes its attribute and its interior the current ones: writes, clearing and
// `GotoXY` then count from the interior's top left cell, here row 6, column 11. Hiding it brings
// back the attribute set before.
TEST_F(Windows, TheInteriorIsCurrentWhileShown) {
    SetTextAttr(0x07);
    Window w = Make(10, 5, 20, 8, true, false, false);
    ASSERT_TRUE(ShowWindow(w));
    EXPECT_EQ(TextAttr(), 0x3E);
    // Interior column 3 is screen column 13, so seven letters fit up to column 19. The rest is
    // dropped: it neither overwrites the frame nor wraps to the next row.
    WriteInWindow("abcdefghijklmn", 1, 3, 0x70);   // interior columns 11..19
    EXPECT_EQ(ScreenText(Screen, 6, 11, 20), ScreenText(before, 6, 11, 12) + "abcdefg" + "║");
    const ScreenCells written = Screen;
    // Interior row 3 would be screen row 8, which is the bottom frame.
    WriteInWindow("below", 3, 1, 0x70);            // the interior has rows 6 and 7 only
    EXPECT_EQ(Screen, written);
    // Clearing stays inside the frame and also moves the cursor to the interior's first cell.
    ClearWindow();
    EXPECT_EQ(ScreenText(Screen, 6, 11, 19), std::string(9, ' '));
    EXPECT_EQ(ScreenText(Screen, 7, 11, 19), std::string(9, ' '));
    EXPECT_EQ(ScreenAttr(Screen, 7, 19), 0x3E);
    EXPECT_EQ(ScreenText(Screen, 6, 10, 10), "║");
    EXPECT_EQ(Cursor.row, 6);
    EXPECT_EQ(Cursor.col, 11);
    // The row comes first: interior row 2 and column 3 are screen row 5 + 2 = 7 and column 10 + 3
    // = 13.
    GotoXY(2, 3);
    EXPECT_EQ(Cursor.row, 7);
    EXPECT_EQ(Cursor.col, 13);
    ASSERT_TRUE(HideTopWindow());
    EXPECT_EQ(TextAttr(), 0x07);
}

TEST_F(Windows, KeptContentsComeBackWhenShownAgain) {
    Window kept = Make(10, 5, 20, 8, true, false, true);
    ASSERT_TRUE(ShowWindow(kept));
    WriteInWindow("kept", 1, 1, 0x70);
    ASSERT_TRUE(HideTopWindow());
    EXPECT_EQ(Screen, before);
    // Changes the screen under the hidden window. It is not cleared when shown, so without kept
    // contents "spoil" would show through; column 15, under the "l", proves that the whole
    // interior comes back and not just the written text.
    WriteAt("spoil", 6, 11, 0x07);
    ASSERT_TRUE(ShowWindow(kept));
    EXPECT_EQ(ScreenText(Screen, 6, 11, 15), "kept" + ScreenText(before, 6, 15, 15));

    // The same steps without kept contents: the second showing has the screen's own characters
    // inside, and "gone" is lost.
    Window plain = Make(40, 5, 50, 8, true, false, false);
    ASSERT_TRUE(ShowWindow(plain));
    WriteInWindow("gone", 1, 1, 0x70);
    ASSERT_TRUE(HideTopWindow());
    ASSERT_TRUE(ShowWindow(plain));
    EXPECT_EQ(ScreenText(Screen, 6, 41, 44), ScreenText(before, 6, 41, 44));
}

// Shown windows form a stack, each one holding what it covered. Hiding the inner window must bring
// back the outer one with its text, and make the outer interior current again.
TEST_F(Windows, NestedWindowsHideInTurn) {
    Window outer = Make(1, 1, 80, 25, true, false, true);
    Window inner = Make(16, 3, 65, 23, true, true, false);
    ASSERT_TRUE(ShowWindow(outer));
    WriteInWindow("outer text", 2, 20, 0x70);
    const ScreenCells withOuter = Screen;
    ASSERT_TRUE(ShowWindow(inner));
    // The refused call must not add to the stack either: a single hide below is enough to get back
    // to the outer window.
    EXPECT_FALSE(ShowWindow(inner)) << "a shown window cannot be shown twice";
    WriteInWindow("x", 1, 1, 0x70);
    EXPECT_EQ(ScreenText(Screen, 4, 17, 17), "x");
    ASSERT_TRUE(HideTopWindow());
    EXPECT_EQ(Screen, withOuter);
    WriteInWindow("y", 1, 1, 0x70);   // the outer window is current again
    EXPECT_EQ(ScreenText(Screen, 2, 2, 2), "y");
    ASSERT_TRUE(HideTopWindow());
    EXPECT_EQ(Screen, before);
}

// Disposing a window that is shown also restores what it covered and takes it off the stack, so
// nothing is left to hide.
TEST_F(Windows, DisposingTheTopWindowHidesIt) {
    Window w = Make(5, 5, 15, 10, true, true, false);
    ASSERT_TRUE(ShowWindow(w));
    DisposeWindow(w);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(Screen, before);
    EXPECT_FALSE(HideTopWindow());
    EXPECT_FALSE(ShowWindow(nullptr));
}

// Coordinates are inclusive, from 1 to 80 across and 1 to 25 down. A framed window from column 10
// to 11 has only its two side frames and no column between them, so it is refused too.
TEST_F(Windows, BadCornersMakeNoWindow) {
    const struct { const char* name; int left, top, right, bottom; bool framed; } cases[] = {
        {"left of the screen", 0, 1, 10, 10, false},
        {"below the screen", 1, 1, 10, 26, false},
        {"right of the screen", 70, 1, 81, 10, false},
        {"corners swapped", 10, 10, 5, 5, false},
        {"a frame without interior", 10, 10, 11, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a valid window, so the null below shows that a failed `MakeWindow` clears
        // the variable and does not just leave it alone.
        Window w = Make(1, 1, 5, 5, false, false, false);
        EXPECT_FALSE(MakeWindow(w, c.left, c.top, c.right, c.bottom, c.framed, false, false, 7, 7, 7, ""));
        EXPECT_EQ(w, nullptr);
    }
    // The smallest window allowed, one unframed cell in the last corner of the screen.
    Window one = nullptr;
    EXPECT_TRUE(MakeWindow(one, 80, 25, 80, 25, false, true, false, 0x70, 7, 7, ""));
    ASSERT_TRUE(ShowWindow(one));
    EXPECT_EQ(ScreenAttr(Screen, 25, 80), 0x70);
}

// Only the interior moves. The expected rows are put together from the frame cells of the row
// itself and the interior of the row that moves in, so a scroll that dragged the side frames along
// would fail.
TEST_F(Windows, ScrollMovesTheInteriorAndBlanksInTheTextAttribute) {
    Window w = Make(10, 5, 20, 10, true, false, false);   // interior rows 6..9, columns 11..19
    ASSERT_TRUE(ShowWindow(w));
    SetTextAttr(0x5F);
    const ScreenCells shown = Screen;
    // Rows 7 to 9 move to 6 to 8, and row 9 is blanked in 0x5F, the current text attribute, not in
    // the window's 0x3E.
    ScrollWindow(ScrollDirection::Up, 1);
    for (int r = 6; r <= 8; ++r)
        EXPECT_EQ(ScreenText(Screen, r, 10, 20), ScreenText(shown, r, 10, 10) + ScreenText(shown, r + 1, 11, 19) +
                                                     ScreenText(shown, r, 20, 20)) << r;
    EXPECT_EQ(ScreenText(Screen, 9, 11, 19), std::string(9, ' '));
    EXPECT_EQ(ScreenAttr(Screen, 9, 11), 0x5F);
    EXPECT_EQ(Screen[9], shown[9]) << "the bottom frame stays";

    const ScreenCells scrolled = Screen;
    // Two rows down: rows 6 and 7 land in 8 and 9, and the two freed rows at the top are blank.
    ScrollWindow(ScrollDirection::Down, 2);
    EXPECT_EQ(ScreenText(Screen, 6, 11, 19), std::string(9, ' '));
    EXPECT_EQ(ScreenText(Screen, 7, 11, 19), std::string(9, ' '));
    EXPECT_EQ(ScreenText(Screen, 8, 11, 19), ScreenText(scrolled, 6, 11, 19));
    EXPECT_EQ(ScreenText(Screen, 9, 11, 19), ScreenText(scrolled, 7, 11, 19));
    EXPECT_EQ(Screen[4], shown[4]) << "the top frame stays";

    ScrollWindow(ScrollDirection::Up, 10);   // more than the interior: all blank
    for (int r = 6; r <= 9; ++r) EXPECT_EQ(ScreenText(Screen, r, 11, 19), std::string(9, ' ')) << r;
}

TEST_F(Windows, ScrollWithoutAWindowMovesTheWholeScreen) {
    ScrollWindow(ScrollDirection::Up, 1);
    EXPECT_EQ(Screen[0], before[1]);
    EXPECT_EQ(Screen[23], before[24]);
    EXPECT_EQ(ScreenText(Screen, 25), std::string(80, ' '));
}

TEST_F(Windows, SavedRectanglesComeBack) {
    ScreenRect rect;
    ASSERT_TRUE(SaveRect(1, 1, 80, 1, rect));
    WriteAt("ruler over the top row", 1, 2, 0x1F);
    RestoreRect(rect);
    EXPECT_EQ(Screen, before);

    ScreenRect box;
    ASSERT_TRUE(SaveRect(5, 3, 9, 6, box));
    // With no window shown this clears the whole screen, so the restore has to bring back the box
    // alone; column 4, just left of it, must stay blank.
    ClearWindow();
    RestoreRect(box);
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(ScreenText(Screen, r, 5, 9), ScreenText(before, r, 5, 9)) << r;
    EXPECT_EQ(ScreenText(Screen, 3, 4, 4), " ");

    ScreenRect bad;
    // A column off the screen and swapped corners are both refused.
    EXPECT_FALSE(SaveRect(0, 1, 5, 5, bad));
    EXPECT_FALSE(SaveRect(5, 5, 4, 5, bad));
}

// Text is cut at the right edge and does not wrap: "abcd" fills columns 77 to 80 and row 4 is
// unchanged.
TEST_F(Windows, WritesAreClippedAtTheScreenEdges) {
    WriteAt("abcdef", 3, 77, 0x1F);
    EXPECT_EQ(ScreenText(Screen, 3, 77, 80), "abcd");
    EXPECT_EQ(Screen[3], before[3]);
    WriteAt("xyz", 26, 1, 0x1F);
    WriteAt("xyz", 0, 1, 0x1F);
    // A start left of the screen drops only what lies outside: "x" falls on column -1, "y" on 0
    // and "z" on 1.
    WriteAt("xyz", 4, -1, 0x1F);
    EXPECT_EQ(ScreenText(Screen, 4, 1, 1), "z");
    // The colour begins at column 78 and ends with the screen at column 80.
    SetAttrAt(5, 5, 78, 0x4F);
    EXPECT_EQ(ScreenAttr(Screen, 5, 77), before[4][76].attr);
    for (int c = 78; c <= 80; ++c) EXPECT_EQ(ScreenAttr(Screen, 5, c), 0x4F);
    EXPECT_EQ(ScreenText(Screen, 5, 78, 80), ScreenText(before, 5, 78, 80)) << "SetAttrAt keeps the characters";
}

// Each step works on the attribute the one before it left, so their order matters. The low four
// bits are the foreground, the next three the background and the top bit the blink: from 0x1A,
// foreground 20 gives colour 4 plus the blink, 0x94. Background 9 is cut to 1, which turns 0xA4
// back into 0x94.
TEST_F(Windows, ColoursChangeTheirNibbles) {
    const struct { const char* name; void (*change)(); uint8_t attr; } steps[] = {
        {"foreground 10", [] { SetForeground(10); }, 0x0A},
        {"background 1", [] { SetBackground(1); }, 0x1A},
        {"foreground 20 blinks", [] { SetForeground(16 + 4); }, 0x94},
        {"background keeps the blink", [] { SetBackground(2); }, 0xA4},
        {"background takes 3 bits", [] { SetBackground(9); }, 0x94},
        {"foreground below 16 stops the blink", [] { SetForeground(15); }, 0x1F},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(TextAttr(), s.attr);
    }
    ClearWindow();
    EXPECT_EQ(ScreenText(Screen, 13), std::string(80, ' '));
    EXPECT_EQ(ScreenAttr(Screen, 25, 80), 0x1F);
    EXPECT_EQ(Cursor.row, 1);
    EXPECT_EQ(Cursor.col, 1);
}

// Normal is checked last because it is also the shape after a reset; checked first, it would prove
// nothing.
TEST_F(Windows, CursorShapes) {
    CursorBlock();
    EXPECT_EQ(Cursor.shape, CursorShape::Block);
    CursorHidden();
    EXPECT_EQ(Cursor.shape, CursorShape::Hidden);
    CursorNormal();
    EXPECT_EQ(Cursor.shape, CursorShape::Normal);
}

// Changes each piece of state first, and leaves a window shown, so that the checks after
// `ResetScreen` cannot pass by accident.
TEST_F(Windows, ResetScreenPutsTheToolkitBackToItsStart) {
    SetTextAttr(0x4F);
    SetFrameChars(MikSingleFrame);
    EnableEditorMouse();
    CursorHidden();
    GotoXY(10, 10);
    Window w = Make(5, 5, 15, 10, true, true, false);
    ASSERT_TRUE(ShowWindow(w));

    ResetScreen();
    EXPECT_EQ(TextAttr(), 0x07);
    const FrameChars frame = CurrentFrameChars();
    EXPECT_EQ(frame.upperLeft, MikDoubleFrame.upperLeft);
    EXPECT_EQ(frame.vertical, MikDoubleFrame.vertical);
    EXPECT_FALSE(HideTopWindow());
    for (int r = 1; r <= ScreenRows; ++r) {
        EXPECT_EQ(ScreenText(Screen, r), std::string(80, ' ')) << r;
        for (int c = 1; c <= ScreenCols; ++c) ASSERT_EQ(ScreenAttr(Screen, r, c), 0x07);
    }
    EXPECT_EQ(Cursor.shape, CursorShape::Normal);
    EXPECT_EQ(Cursor.row, 1);
    // Had the window stayed current, clearing would put the cursor in column 6, the first one
    // inside its frame.
    ClearWindow();
    EXPECT_EQ(Cursor.col, 1) << "no window is current";
    // The click must count for nothing, so that "a" is still the first key and replaces the
    // default text.
    ScriptedConsole console("<MouseLeft>a<Enter>");
    bool escaped = false;
    std::string text = "default";
    EditLine("", 1, 1, 10, 7, 7, 7, escaped, text);
    EXPECT_EQ(text, "a") << "the editors' mouse is off again";
}

}  // namespace
