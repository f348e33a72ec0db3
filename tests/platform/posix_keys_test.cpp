// Terminal bytes to PC key codes, through ncurses itself: the bytes go down a pipe into a
// curses SCREEN of the test's own, and the terminal console's reader translates what comes out.
#include "tests/platform/posix_pipe_terminal.h"

#include <gtest/gtest.h>

#include <curses.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// One row of a test. An empty `codes` demands that the bytes yield no key at all.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> codes;
};

// All rows of one call go through the same terminal, in order: bytes that a row leaves unread can
// spoil the row after it, so look at the row before a failing one too.
void ExpectKeys(const std::vector<KeyCase>& cases) {
    PipeTerminal terminal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminal.KeysOf(c.bytes), c.codes);
    }
}

// Keys without a character have the scan code in the high byte and 0 in the low one. F1 to F10 run
// on from 0x3B, so F3 is 0x3D00 and F10 is 0x4400. Ctrl gives a code of its own: Left is 0x4B00,
// Ctrl-Left 0x7300.
TEST(TerminalKeys, FunctionKeysHaveTheirExtendedCodes) {
    ExpectKeys({
        {"up, normal mode", "\x1b[A", {0x4800}},
        {"up, keypad mode", "\x1bOA", {0x4800}},
        {"down", "\x1bOB", {0x5000}},
        {"left, normal mode", "\x1b[D", {0x4B00}},
        {"right", "\x1bOC", {0x4D00}},
        {"home", "\x1bOH", {0x4700}},
        {"end, normal mode", "\x1b[F", {0x4F00}},
        {"page up", "\x1b[5~", {0x4900}},
        {"page down", "\x1b[6~", {0x5100}},
        {"insert", "\x1b[2~", {0x5200}},
        {"delete", "\x1b[3~", {0x5300}},
        {"F1", "\x1bOP", {0x3B00}},
        {"F3", "\x1bOR", {0x3D00}},
        {"F10", "\x1b[21~", {0x4400}},
        {"Ctrl-Left", "\x1b[1;5D", {0x7300}},
        {"Ctrl-Right", "\x1b[1;5C", {0x7400}},
        {"Ctrl-PgUp", "\x1b[5;5~", {0x8400}},
        {"Ctrl-PgDn", "\x1b[6;5~", {0x7600}},
    });
}

// The high byte is the key's scan code, the low byte the character: a and A share 0x1E and differ
// in 0x61 and 0x41. Cyrillic letters have no scan code, only their MIK byte, as in 0x00A8. DEL and
// BS both give 0x0E08.
TEST(TerminalKeys, CharactersCarryTheScanCodesOfTheirKeys) {
    ExpectKeys({
        {"Enter", "\r", {0x1C0D}},
        {"Tab", "\t", {0x0F09}},
        {"Backspace as DEL", "\x7f", {0x0E08}},
        {"Backspace as BS", "\x08", {0x0E08}},
        {"Ctrl-Q", "\x11", {0x1011}},
        {"Ctrl-C is a key", "\x03", {0x2E03}},
        {"Ctrl-S is a key", "\x13", {0x1F13}},
        {"Ctrl-Z is a key", "\x1a", {0x2C1A}},
        {"a", "a", {0x1E61}},
        {"A", "A", {0x1E41}},
        {"5", "5", {0x0635}},
        {"blank", " ", {0x3920}},
        {"<", "<", {0x333C}},
        {"a word, in order", "Pq", {0x1950, 0x1071}},
        {"Cyrillic small", "и", {0x00A8}},
        {"Cyrillic capital", "Ж", {0x0086}},
        {"Ctrl-\\ is Ctrl-Break", "\x1c", {KeyBreak}},
    });
}

// ESC joins the next character only if that pair has an Alt code; otherwise Esc arrives as its own
// key, 0x011B, and what follows is read separately. Literals such as "\x1b" "f" are split because
// f and 1 are hex digits, which the \x escape would take in.
TEST(TerminalKeys, EscapeAloneOrBeforeALetter) {
    ExpectKeys({
        {"Esc alone", "\x1b", {0x011B}},
        {"Alt-P", "\x1bp", {0x1900}},
        {"Alt-P, shifted", "\x1bP", {0x1900}},
        {"Alt-F", "\x1b" "f", {0x2100}},
        {"Alt-R", "\x1br", {0x1300}},
        {"Alt-O", "\x1bO", {0x1800}},
        {"Alt-1", "\x1b" "1", {0x7800}},
        {"Esc before a character without an Alt code", "\x1b.", {0x011B, 0x342E}},
        {"Esc before a function key", "\x1b\x1bOA", {0x011B, 0x4800}},
        {"Esc before a Cyrillic letter", "\x1bи", {0x011B, 0x00A8}},
    });
}

// Rows that end in a letter check that dropping bad input does not swallow the next key: after the
// lead byte 0xD0 the a is no continuation byte, so only the 0xD0 is lost. The overlong pair C0 AF
// would give 0x2F, a slash, if it were decoded.
TEST(TerminalKeys, InputThatIsNoKeyIsIgnored) {
    ExpectKeys({
        {"invalid UTF-8 byte", "\xff", {}},
        {"invalid byte, then a letter", "\xff" "a", {0x1E61}},
        {"stray continuation byte", "\x80" "b", {0x3062}},
        {"character cut short, then a letter", "\xd0" "a", {0x1E61}},
        {"overlong encoding of a slash", "\xc0\xaf", {}},
        {"unknown CSI sequence", "\x1b[99~", {}},
        {"unknown CSI sequence, then a letter", "\x1b[99~a", {0x1E61}},
        {"unknown SS3 sequence", "\x1bO5X", {}},
        {"a terminal's long answer to a query", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c" "a", {0x1E61}},
        {"a character MIK cannot hold", "€", {}},
        {"a PC glyph MIK draws but no key types", "♦", {}},
    });
}

// In these reports 0 is the left button and 2 the right, M a press and m a release. Two buttons
// held together give one ButtonBoth, not a code for each.
TEST(TerminalKeys, MouseButtonsArriveWhenLetGo) {
    PipeTerminal terminal;
    ASSERT_TRUE(has_mouse());
    const struct {
        const char* name;
        const char* bytes;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"left click", "\x1b[<0;5;3M\x1b[<0;5;3m", {ButtonLeft}},
        {"right click", "\x1b[<2;5;3M\x1b[<2;5;3m", {ButtonRight}},
        {"both, left first", "\x1b[<0;5;3M\x1b[<2;5;3M\x1b[<2;5;3m\x1b[<0;5;3m", {ButtonBoth}},
        {"both, right first", "\x1b[<2;5;3M\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<2;5;3m", {ButtonBoth}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminal.KeysOf(c.bytes), c.codes);
        // The button state must be clear again, since the next row uses the same terminal.
        EXPECT_FALSE(terminal.input.ButtonDown());
    }
    SCOPED_TRACE("held");
    // A press alone gives no code; the state lasts across calls until the release below delivers
    // it.
    EXPECT_EQ(terminal.KeysOf("\x1b[<0;5;3M"), std::vector<uint16_t>{});
    EXPECT_TRUE(terminal.input.ButtonDown());
    EXPECT_EQ(terminal.KeysOf("\x1b[<0;5;3m"), std::vector<uint16_t>{ButtonLeft});
}

// While the pointer is shown the terminal reports every movement (SGR code 35; 32 with the
// left button held): each one moves the remembered place, none is a key.
TEST(TerminalKeys, MouseMovementsMoveThePlaceAndAreNoKeys) {
    PipeTerminal terminal;
    EXPECT_EQ(terminal.input.MousePlace(), (TerminalInput::Place{-1, -1}));   // not reported yet
    terminal.input.ReportMotion(true);
    using Place = TerminalInput::Place;
    const struct {
        const char* name;
        const char* bytes;
        std::vector<uint16_t> codes;
        // Row first, then column, whereas the report has the column first and counts from 1:
        // 35;10;5 becomes {4, 9}. A place outside the screen is kept as reported, not clamped:
        // 100;30 becomes {29, 99}.
        Place place;   // from 0
    } cases[] = {
        {"a movement", "\x1b[<35;10;5M", {}, {4, 9}},
        {"movements in a row: the last one counts", "\x1b[<35;1;1M\x1b[<35;2;1M\x1b[<35;80;25M", {},
         {24, 79}},
        {"past the screen's corner", "\x1b[<35;100;30M", {}, {29, 99}},
        {"between two keys", "a\x1b[<35;20;10Mb", {0x1E61, 0x3062}, {9, 19}},
        {"a click where the mouse stands", "\x1b[<0;7;2M\x1b[<0;7;2m", {ButtonLeft}, {1, 6}},
        {"a drag with the left button held", "\x1b[<0;3;3M\x1b[<32;4;3M\x1b[<32;5;4M\x1b[<0;5;4m",
         {ButtonLeft}, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminal.KeysOf(c.bytes), c.codes);
        EXPECT_EQ(terminal.input.MousePlace(), c.place);
        EXPECT_FALSE(terminal.input.ButtonDown());
    }
    SCOPED_TRACE("held while it moves");
    // The drag moves the place to {7, 8} while the button is still down; the click's code waits
    // for the release.
    EXPECT_EQ(terminal.KeysOf("\x1b[<0;3;3M\x1b[<32;9;8M"), std::vector<uint16_t>{});
    EXPECT_TRUE(terminal.input.ButtonDown());
    EXPECT_EQ(terminal.input.MousePlace(), (Place{7, 8}));
    EXPECT_EQ(terminal.KeysOf("\x1b[<0;9;8m"), std::vector<uint16_t>{ButtonLeft});

    SCOPED_TRACE("not asked for: a stray movement is still no key");
    terminal.input.ReportMotion(false);
    // Only the c arrives, as 0x2E63: the movement's bytes are still taken whole with reporting
    // off.
    EXPECT_EQ(terminal.KeysOf("\x1b[<35;30;12Mc"), std::vector<uint16_t>{0x2E63});
}

TEST(TerminalKeys, AResizeIsAnEventOfItsOwn) {
    PipeTerminal terminal;
    std::deque<uint16_t> keys;
    // Put straight into the curses input queue, so no bytes go down the pipe; the terminal above
    // has to exist first, as curses must be running.
    ungetch(KEY_RESIZE);
    EXPECT_EQ(terminal.input.Read(60, keys), TerminalInput::Event::Resize);
    EXPECT_TRUE(keys.empty());
    // The resize is reported once: a second read finds nothing left.
    EXPECT_EQ(terminal.input.Read(60, keys), TerminalInput::Event::Nothing);
}

}  // namespace
