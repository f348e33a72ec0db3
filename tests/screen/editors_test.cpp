// The line editor, the number entry and the yes/no question, driven by scripted keys.
#include "screen/screen.h"
#include "screen/texts.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

namespace {

// The screen and the cursor are globals that outlive a test, so they are reset on both sides of
// it.
class Editors : public ::testing::Test {
protected:
    void SetUp() override { ResetScreen(); }
    void TearDown() override { ResetScreen(); }
};

struct LineCase {
    const char* name;
    const char* initial;   // UTF-8, made MIK
    int maxLen;
    const char* keys;
    const char* result;    // UTF-8, made MIK
    bool escaped;
    int bells;
};

// The first key decides about the default: a printable one discards it, an editing key keeps it.
// An ignored control key counts as a first key, so c after three of them gives abc; a dropped
// mouse button does not, so x after two buttons gives x alone. In "ab cd ef" two Ctrl-Left go from
// the end to the e and then the c, X goes in there, and Ctrl-Right moves on to the e, where Y is
// put in.
const LineCase lineCases[] = {
    {"Enter as the first key keeps the default", "C:\\BRASK2", 20, "<Enter>", "C:\\BRASK2", false, 0},
    {"a first printable key discards the default", "C:\\BRASK2", 20, "D:\\X<Enter>", "D:\\X", false, 0},
    {"a first blank discards the default too", "C:\\BRASK2", 20, " <Enter>", "", false, 0},
    {"Esc restores the entry value", "C:\\BRASK2", 20, "abc<Esc>", "C:\\BRASK2", true, 0},
    {"Esc after editing keys restores it as well", "C:\\BRASK2", 20, "<Home><Del><Esc>", "C:\\BRASK2", true, 0},
    {"Enter trims blanks at both ends only", "", 20, "  ab  c  <Enter>", "ab  c", false, 0},
    {"a cursor key first keeps the default for editing", "C:\\BRASK2", 20, "<Home>X<Enter>", "XC:\\BRASK2", false, 0},
    {"Backspace first keeps the default", "C:\\BRASK2", 20, "<Backspace>3<Enter>", "C:\\BRASK3", false, 0},
    {"Left and Del", "C:\\BRASK2", 20, "<Left><Left><Del><Enter>", "C:\\BRAS2", false, 0},
    {"Right stops at the end of the text", "ab", 20, "<Home><Right><Right><Right>c<Enter>", "abc", false, 0},
    {"Backspace at the start does nothing", "ab", 20, "<Home><Backspace>x<Enter>", "xab", false, 0},
    {"End after Home goes back to the end", "ab", 20, "<Home><End>c<Enter>", "abc", false, 0},
    {"Ins switches to overwriting", "C:\\BRASK2", 20, "<Home><Ins>XY<Enter>", "XY\\BRASK2", false, 0},
    {"overwriting past the end appends", "ab", 20, "<Ins>cd<Enter>", "abcd", false, 0},
    {"Ctrl-Y clears the field", "C:\\BRASK2", 20, "<CtrlY>abc<Enter>", "abc", false, 0},
    {"Ctrl-Left and Ctrl-Right move by words", "ab cd ef", 20, "<CtrlLeft><CtrlLeft>X<CtrlRight>Y<Enter>",
     "ab Xcd Yef", false, 0},
    {"characters past maxLen are refused with a bell", "", 5, "abcdefg<Enter>", "abcde", false, 2},
    {"overwriting at a full field's end is refused", "abcde", 5, "<Ins>f<Enter>", "abcde", false, 1},
    {"the default is cut to maxLen", "ABCDEFGH", 4, "<Enter>", "ABCD", false, 0},
    {"Cyrillic letters are typed as MIK", "", 20, "Иван Петров<Enter>", "Иван Петров", false, 0},
    {"unbound control keys are ignored", "ab", 20, "<CtrlA><Tab><F1>c<Enter>", "abc", false, 0},
    {"mouse buttons are dropped while the editors' mouse is off", "ab", 20, "<MouseLeft><MouseRight>x<Enter>",
     "x", false, 0},
};

TEST_F(Editors, EditLineKeys) {
    for (const auto& c : lineCases) {
        SCOPED_TRACE(c.name);
        ResetScreen();
        ScriptedConsole console(c.keys);
        // The flag starts as the opposite of what is expected, so EditLine has to set it on both
        // ways out.
        bool escaped = !c.escaped;
        std::string text = M(c.initial);
        EditLine(M("Път: "), 13, 10, c.maxLen, 0x1F, 0x70, 0x1F, escaped, text);
        EXPECT_EQ(text, M(c.result));
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(console.BellCount(), c.bells);
        // Nothing may be left in the script: an editor that ended before the last key would show
        // here.
        EXPECT_EQ(console.KeysLeft(), 0u);
    }
}

TEST_F(Editors, EditLineMouseButtonsConfirmAndCancelWhenOn) {
    // The left button accepts like Enter and the right one restores the default like Esc. Both
    // together do nothing and do not count as the first key, so y still replaces the default.
    const struct { const char* keys; const char* result; bool escaped; } cases[] = {
        {"x<MouseLeft>", "x", false},
        {"x<MouseRight>", "C:\\BRASK2", true},
        {"<MouseBoth>y<MouseLeft>", "y", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ResetScreen();
        EnableEditorMouse();
        ScriptedConsole console(c.keys);
        bool escaped = false;
        std::string text = M("C:\\BRASK2");
        EditLine("? ", 1, 1, 20, 0x1F, 0x70, 0x1F, escaped, text);
        EXPECT_EQ(text, M(c.result));
        EXPECT_EQ(escaped, c.escaped);
    }
}

TEST_F(Editors, EditLineDrawsPromptAndAFieldOfMaxLenPlusOneCells) {
    // Screen counts from 0 and the editor's rows and columns from 1, so this is row 13, column 41.
    // The prompt takes 12 cells from column 10 and the field 18 + 1 from column 22, which ends at
    // 40.
    Screen[12][40] = Cell{'#', 0x4E};   // right after the field: must stay
    ScriptedConsole console("<Enter>");
    bool escaped = false;
    std::string text = M("C:\\Д");
    EditLine(M("  Въведете: "), 13, 10, 18, 0x1F, 0x70, 0x1E, escaped, text);
    const ScreenCells& shown = console.ScreenAtLastRequest();
    EXPECT_EQ(ScreenText(shown, 13, 10, 41), "  Въведете: C:\\Д" + std::string(15, ' ') + "#");
    for (int col = 10; col < 22; ++col) EXPECT_EQ(ScreenAttr(shown, 13, col), 0x1F) << col;
    for (int col = 22; col < 41; ++col) EXPECT_EQ(ScreenAttr(shown, 13, col), 0x70) << col;
    EXPECT_EQ(ScreenAttr(shown, 13, 41), 0x4E);
}

TEST_F(Editors, EditLineShowsControlCharactersInTheirOwnAttribute) {
    ScriptedConsole console("<End><Enter>");
    bool escaped = false;
    // The literal is split because \x takes in all the hex digits that follow: with the B joined
    // on, it would be read as part of the number.
    std::string text = std::string("A\x01") + "B\x1F";
    EditLine("> ", 2, 1, 10, 0x1F, 0x70, 0x4E, escaped, text);
    const ScreenCells& shown = console.Shots().front().cells;
    const uint8_t expected[] = {0x70, 0x4E, 0x70, 0x4E, 0x70};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ScreenAttr(shown, 2, 3 + i), expected[i]) << i;
    EXPECT_EQ(shown[1][3].ch, 0x01);
    EXPECT_EQ(text, std::string("A\x01") + "B");   // the trailing control character is trimmed
}

TEST_F(Editors, EditLineShowsTheCursorAtTheEditPositionAndGivesItBack) {
    CursorHidden();
    GotoXY(5, 5);
    ScriptedConsole console("<Home><Right><Ins><Enter>");
    bool escaped = false;
    std::string text = "abc";
    EditLine("Name: ", 20, 4, 10, 0x1F, 0x70, 0x1F, escaped, text);
    const auto& shots = console.Shots();
    // A picture is taken at each wait, before the key is handled, so the effect of a key shows in
    // the next one and four keys give four. The prompt's 6 cells from column 4 put the start of
    // the field at 10, and abc puts the cursor at 13.
    ASSERT_EQ(shots.size(), 4u);
    const struct { int col; CursorShape shape; } expected[] = {
        {13, CursorShape::Normal},   // after the default
        {10, CursorShape::Normal},   // Home: the field's first cell
        {11, CursorShape::Normal},
        {11, CursorShape::Block},    // overwriting
    };
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i].cursor.row, 20);
        EXPECT_EQ(shots[i].cursor.col, expected[i].col);
        EXPECT_EQ(shots[i].cursor.shape, expected[i].shape);
    }
    // The caller's position and its hidden cursor come back, though the editor moved and showed
    // it.
    EXPECT_EQ(Cursor.row, 5);
    EXPECT_EQ(Cursor.col, 5);
    EXPECT_EQ(Cursor.shape, CursorShape::Hidden);
}

TEST_F(Editors, EditLineFieldShowsTheAcceptedTextAfterwards) {
    ScriptedConsole console("  x  <Enter>");
    bool escaped = false;
    std::string text;
    EditLine("> ", 3, 1, 8, 0x1F, 0x70, 0x1F, escaped, text);
    EXPECT_EQ(ScreenText(Screen, 3, 1, 12), "> x         ");
}

struct NumberCase {
    const char* name;
    long initial, low, high;
    int maxLen;
    const char* keys;
    long result;
    bool escaped;
    int bells;
};

// A refused entry stays for editing. With the range 1 to 10, 12 is refused, Backspace leaves 1,
// and that is accepted; with 3 to 30, the 5 typed after a refused 2 is added to it and gives 25.
// Bounds of 7 and 7 do not mean just 7 but 0 to 65535. With low above high no number passes, and
// Esc is the way out.
const NumberCase numberCases[] = {
    {"a number in range is taken", 5, 1, 10, 6, "7<Enter>", 7, false, 0},
    {"Enter keeps a default in range", 5, 1, 10, 6, "<Enter>", 5, false, 0},
    {"the upper bound is in range", 5, 1, 10, 6, "10<Enter>", 10, false, 0},
    {"above the range beeps and editing goes on", 5, 1, 10, 6, "12<Enter><Backspace><Enter>", 1, false, 1},
    {"below the range beeps", 5, 3, 30, 6, "2<Enter>5<Enter>", 25, false, 1},
    {"an empty entry beeps", 5, 1, 10, 6, "<CtrlY><Enter>4<Enter>", 4, false, 1},
    {"equal bounds allow 0 to 65535", 0, 7, 7, 6, "65535<Enter>", 65535, false, 0},
    {"equal bounds refuse 65536", 0, 7, 7, 6, "65536<Enter><Backspace><Enter>", 6553, false, 1},
    {"low above high accepts nothing", 5, 10, 1, 6, "5<Enter><Esc>", 5, true, 1},
    {"letters are refused with a bell", 5, 1, 100, 6, "a<End>7<Enter>", 57, false, 1},
    {"digits past maxLen are refused", 0, 0, 99999, 3, "12345<Enter>", 123, false, 2},
    {"Esc leaves the value unchanged", 5, 1, 100, 6, "99<Esc>", 5, true, 0},
};

TEST_F(Editors, EditNumberLimits) {
    for (const auto& c : numberCases) {
        SCOPED_TRACE(c.name);
        ResetScreen();
        ScriptedConsole console(c.keys);
        bool escaped = !c.escaped;
        long value = c.initial;
        // The prompt takes 3 cells and the field 7, well under the 35 at which a message is shown,
        // so refusals ring the bell in this test.
        EditNumber("N: ", 25, 3, c.maxLen, 0x1F, 0x1F, c.low, c.high, escaped, value);
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(console.BellCount(), c.bells);
        EXPECT_EQ(console.KeysLeft(), 0u);
    }
}

// Prompt and field together: 34 cells beep, 35 cells show the message in the prompt's place.
TEST_F(Editors, EditNumberShowsItsMessageWhenPromptAndFieldSpan35Cells) {
    for (const int promptLength : {27, 28, 40}) {
        SCOPED_TRACE(promptLength);
        ResetScreen();
        const std::string prompt(static_cast<size_t>(promptLength), 'p');
        // 0 is outside 1 to 9 and is refused. Where the message shows, x is the key that dismisses
        // it and is lost; where it does not, x goes to the field and is refused with a second
        // bell. Either way 3 joins the 0 to make 03.
        ScriptedConsole console("0<Enter>x3<Enter>");
        bool escaped = false;
        long value = 5;
        EditNumber(prompt, 10, 2, 6, 0x1E, 0x70, 1, 9, escaped, value);
        const bool message = promptLength + 6 + 1 >= 35;
        EXPECT_EQ(value, 3);
        EXPECT_EQ(console.BellCount(), message ? 0 : 2);   // without the message, x is refused
        // Pictures 0 and 1 are the waits for the 0 and for Enter.
        const ScreenCells& afterEnter = console.Shots()[2].cells;   // the wait after Enter
        if (message) {
            EXPECT_EQ(ScreenText(afterEnter, 10, 2, 35), "Невалидно число. Натисни клавиш...");
            EXPECT_EQ(ScreenAttr(afterEnter, 10, 2), 0x1E);
            // The message has 34 characters, so what is left of the old prompt and field must be
            // blanked: 1 cell for a prompt of 28, 13 for one of 40.
            EXPECT_EQ(ScreenText(afterEnter, 10, 36, 2 + promptLength + 6), std::string(promptLength + 7 - 34, ' '));
        } else {
            EXPECT_EQ(ScreenText(afterEnter, 10, 2, 1 + promptLength), prompt);
        }
        // Prompt and field come back; the accepted "03" shows as the number it is.
        EXPECT_EQ(ScreenText(Screen, 10, 2, 1 + promptLength), prompt);
        EXPECT_EQ(ScreenText(Screen, 10, 2 + promptLength, 8 + promptLength), "3      ");
    }
}

TEST_F(Editors, BadNumberTextIsTheToolkitsOwn) {
    EXPECT_EQ(BadNumberText(), M("Невалидно число. Натисни клавиш..."));
    // The size is in bytes. MIK has one for each character, so it is also the width on the screen.
    EXPECT_EQ(BadNumberText().size(), 34u);
}

struct YesNoCase {
    const char* keys;
    char defaultAnswer;
    bool result;
    bool mouse;
};

// Esc means no even where the default is Y. The row of ignored keys has N as its default, so its
// true can only come from the y at the end.
const YesNoCase yesNoCases[] = {
    {"y", 'N', true, false},       {"Y", 'N', true, false},
    {"n", 'Y', false, false},      {"N", 'Y', false, false},
    {"<Enter>", 'Y', true, false}, {"<Enter>", 'N', false, false},
    {"<Enter>", 'y', true, false}, {"<Esc>", 'Y', false, false},
    {"q1<F1> <AltY>Яy", 'N', true, false},   // other keys, Alt-Y and Cyrillic are ignored
    {"<MouseLeft>n", 'Y', false, false},     // buttons dropped while the editors' mouse is off
    {"<MouseLeft>", 'Y', true, true},        {"<MouseRight>", 'Y', false, true},
    {"<MouseBoth>y", 'N', true, true},
};

TEST_F(Editors, AskYesNoAnswers) {
    for (const auto& c : yesNoCases) {
        SCOPED_TRACE(std::string(c.keys) + " default " + c.defaultAnswer);
        ResetScreen();
        EnableEditorMouse(c.mouse);
        ScriptedConsole console(c.keys);
        EXPECT_EQ(AskYesNo("Go on?", 5, 1, 0x4F, c.defaultAnswer), c.result);
        EXPECT_EQ(console.KeysLeft(), 0u);
    }
}

TEST_F(Editors, AskYesNoWritesItsQuestionClippedAtTheRightEdge) {
    ScriptedConsole console("y<Enter>");
    AskYesNo(M("Още?"), 3, 4, 0x4F, 'Y');
    // The default is added in brackets with a blank on either side, which makes nine cells,
    // columns 4 to 12. The attribute must stop there: column 13 keeps 0x07.
    EXPECT_EQ(ScreenText(Screen, 3, 4, 12), "Още? [Y] ");
    EXPECT_EQ(ScreenAttr(Screen, 3, 12), 0x4F);
    EXPECT_EQ(ScreenAttr(Screen, 3, 13), 0x07);

    // Centred in 80 columns the question fills the row from column 1, so the added default falls
    // past the right edge and must be cut off, not wrapped.
    const std::string question = CenterText(M("Има ли още за проверка? [Y]"), 80);
    EXPECT_TRUE(AskYesNo(question, 25, 1, 0x4F, 'Y'));
    EXPECT_EQ(ScreenText(Screen, 25), MikToUtf8(question));
}

}  // namespace
