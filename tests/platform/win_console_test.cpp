// The Windows console backend's translation of console records, fed in directly: key records
// to PC codes, cells to CHAR_INFO, mouse and window-size records, and the control handler's
// Ctrl-Break, Ctrl-C and close events.
#include "platform/win_console.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// Builds console records by hand and checks what the backend makes of them, so no real keyboard,
// mouse or window is needed. Key, Record and Mouse fill zeroed structures. The tables pass these
// to PcKeyFromKeyEvent, or to TakeInputRecord, which puts key codes in the caller's queue and
// keeps the button state in a ConsoleMouse. The control tests take two steps: NoteControlEvent
// notes an event, then CheckPendingSignal or TakeControlKeys acts on it. What is noted outlasts
// the call, so the fixture clears it before and after its tests.
KEY_EVENT_RECORD Key(WORD vk, WORD scan, wchar_t c, DWORD state = 0, bool down = true) {
    KEY_EVENT_RECORD k{};
    k.bKeyDown = down;
    k.wRepeatCount = 1;
    k.wVirtualKeyCode = vk;
    k.wVirtualScanCode = scan;
    k.uChar.UnicodeChar = c;
    k.dwControlKeyState = state;
    return k;
}

constexpr DWORD Ctrl = LEFT_CTRL_PRESSED, Alt = LEFT_ALT_PRESSED, Shift = SHIFT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. A state with both must therefore
// type the character and not count as a Ctrl or Alt command: the AltGr row expects 0x1040, scan
// code 0x10 with '@' (0x40).
constexpr DWORD AltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

TEST(WindowsKeys, KeyRecordsBecomePcCodes) {
    const struct {
        const char* name;
        KEY_EVENT_RECORD key;
        // The scan code is in the high byte and the character in the low one: 0x1E and 'a' (0x61)
        // make 0x1E61. Keys without a character have a low byte of 0, and some take a code other
        // than their scan code, as Alt-1 does (0x7800, not 0x0200). Cyrillic and box-drawing
        // characters give their MIK byte alone, even when the record has a scan code. An int
        // leaves room for -1, no key at all.
        int pc;
    } cases[] = {
        {"a letter", Key('A', 0x1E, L'a'), 0x1E61},
        {"a shifted letter", Key('A', 0x1E, L'A', Shift), 0x1E41},
        {"a digit", Key('7', 0x08, L'7'), 0x0837},
        {"a space", Key(VK_SPACE, 0x39, L' '), 0x3920},
        {"Ctrl-C is a key", Key('C', 0x2E, 3, Ctrl), 0x2E03},
        {"Ctrl-Q", Key('Q', 0x10, 0x11, Ctrl), 0x1011},
        {"Ctrl-Z with character 0", Key('Z', 0x2C, 0, Ctrl), 0x2C1A},
        {"Alt-P with its letter", Key('P', 0x19, L'p', Alt), 0x1900},
        {"Alt-F with character 0", Key('F', 0x21, 0, Alt), 0x2100},
        {"Alt-1", Key('1', 0x02, L'1', Alt), 0x7800},
        {"Alt-9", Key('9', 0x0A, L'9', Alt), 0x8000},
        {"Alt-0", Key('0', 0x0B, L'0', Alt), 0x8100},
        {"Esc with character 0", Key(VK_ESCAPE, 0x01, 0), 0x011B},
        {"Esc with its character", Key(VK_ESCAPE, 0x01, 0x1B), 0x011B},
        {"Enter with character 0", Key(VK_RETURN, 0x1C, 0), 0x1C0D},
        {"Enter", Key(VK_RETURN, 0x1C, L'\r'), 0x1C0D},
        {"Tab with character 0", Key(VK_TAB, 0x0F, 0), 0x0F09},
        {"Shift-Tab", Key(VK_TAB, 0x0F, L'\t', Shift), 0x0F00},
        {"Shift-Tab with character 0", Key(VK_TAB, 0x0F, 0, Shift), 0x0F00},
        {"Backspace with character 0", Key(VK_BACK, 0x0E, 0), 0x0E08},
        {"Backspace", Key(VK_BACK, 0x0E, 0x08), 0x0E08},
        {"F1", Key(VK_F1, 0x3B, 0), 0x3B00},
        {"F10", Key(VK_F10, 0x44, 0), 0x4400},
        {"Shift-F1", Key(VK_F1, 0x3B, 0, Shift), 0x5400},
        {"Ctrl-F1", Key(VK_F1, 0x3B, 0, Ctrl), 0x5E00},
        {"Alt-F1", Key(VK_F1, 0x3B, 0, Alt), 0x6800},
        {"F11", Key(VK_F11, 0x57, 0), 0x8500},
        {"F12", Key(VK_F12, 0x58, 0), 0x8600},
        {"Up, the grey key", Key(VK_UP, 0x48, 0, ENHANCED_KEY), 0x4800},
        {"Shift-Up moves as Up", Key(VK_UP, 0x48, 0, Shift | ENHANCED_KEY), 0x4800},
        {"Home", Key(VK_HOME, 0x47, 0), 0x4700},
        {"End", Key(VK_END, 0x4F, 0), 0x4F00},
        {"PgUp", Key(VK_PRIOR, 0x49, 0), 0x4900},
        {"PgDn", Key(VK_NEXT, 0x51, 0), 0x5100},
        {"Ins", Key(VK_INSERT, 0x52, 0), 0x5200},
        {"Del", Key(VK_DELETE, 0x53, 0), 0x5300},
        {"Ctrl-Left", Key(VK_LEFT, 0x4B, 0, Ctrl | ENHANCED_KEY), 0x7300},
        {"Ctrl-Right", Key(VK_RIGHT, 0x4D, 0, Ctrl | ENHANCED_KEY), 0x7400},
        {"Ctrl-PgUp", Key(VK_PRIOR, 0x49, 0, Ctrl), 0x8400},
        {"Ctrl-PgDn", Key(VK_NEXT, 0x51, 0, Ctrl), 0x7600},
        {"Cyrillic А, no scan code", Key(0, 0, 0x0410), 0x80},
        {"Cyrillic я with a scan code", Key('Z', 0x2C, 0x044F), 0xBF},
        {"Cyrillic Ё, which MIK lacks", Key(0, 0, 0x0401), -1},
        {"AltGr types the character", Key('Q', 0x10, L'@', AltGr), 0x1040},
        {"a box-drawing character", Key(0, 0, 0x2554), 0xC9},
        {"a character MIK lacks", Key(0, 0, 0x00E9), -1},
        {"a release", Key('A', 0x1E, L'a', 0, false), -1},
        {"Shift alone", Key(VK_SHIFT, 0x2A, 0, Shift), -1},
        {"Ctrl alone", Key(VK_CONTROL, 0x1D, 0, Ctrl), -1},
        {"Ctrl-Break's record: the handler brings it", Key(VK_CANCEL, 0x46, 0, Ctrl), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PcKeyFromKeyEvent(c.key), c.pc);
    }
}

// EventType says which member of the Event union is valid, so the two must be set together.
INPUT_RECORD Record(const KEY_EVENT_RECORD& key) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent = key;
    return r;
}

// The button argument is the whole state after the event, not the change: a release of the last
// button is a record with 0. With MOUSE_WHEELED the high word holds the wheel's movement instead,
// which must not be read as a button.
INPUT_RECORD Mouse(SHORT col, SHORT row, DWORD buttons, DWORD flags = 0) {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwMousePosition = {col, row};
    r.Event.MouseEvent.dwButtonState = buttons;
    r.Event.MouseEvent.dwEventFlags = flags;
    return r;
}

TEST(WindowsKeys, RecordsQueueTheirKeysAndTellResizes) {
    ConsoleMouse mouse;
    std::deque<uint16_t> keys;
    KEY_EVENT_RECORD held = Key('X', 0x2D, L'x');
    // One record can stand for several presses of a held key; a count of 3 must queue the code
    // three times.
    held.wRepeatCount = 3;
    EXPECT_EQ(TakeInputRecord(Record(held), mouse, keys), ConsoleEvent::Input);
    EXPECT_EQ(keys, (std::deque<uint16_t>{0x2D78, 0x2D78, 0x2D78}));

    // Emptied so that the check at the end speaks only for the three records below, none of which
    // may queue a key.
    keys.clear();
    // A key without a PC code is reported as Nothing, not Input, though the record is a key press.
    EXPECT_EQ(TakeInputRecord(Record(Key(VK_SHIFT, 0x2A, 0, Shift)), mouse, keys), ConsoleEvent::Nothing);
    INPUT_RECORD resize{};
    resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
    resize.Event.WindowBufferSizeEvent.dwSize = {70, 20};
    EXPECT_EQ(TakeInputRecord(resize, mouse, keys), ConsoleEvent::Resize);
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    EXPECT_EQ(TakeInputRecord(focus, mouse, keys), ConsoleEvent::Nothing);
    EXPECT_TRUE(keys.empty());
}

// A click is queued at the release of the last button and names all that were down since the first
// press. In the row with both, the states are Left, Left and Right, Right, 0: nothing is queued
// until the 0, then a single ButtonBoth, not a left and a right click.
TEST(WindowsMouse, ButtonsComeWhenTheLastIsLetGo) {
    constexpr DWORD Left = FROM_LEFT_1ST_BUTTON_PRESSED, Right = RIGHTMOST_BUTTON_PRESSED;
    const struct {
        const char* name;
        std::vector<INPUT_RECORD> records;
        std::deque<uint16_t> keys;
        bool downAfter;
    } cases[] = {
        {"a left click", {Mouse(3, 4, Left), Mouse(3, 4, 0)}, {ButtonLeft}, false},
        {"a right click", {Mouse(3, 4, Right), Mouse(3, 4, 0)}, {ButtonRight}, false},
        {"both, pressed and let go one after the other",
         {Mouse(3, 4, Left), Mouse(3, 4, Left | Right), Mouse(3, 4, Right), Mouse(3, 4, 0)}, {ButtonBoth}, false},
        {"a double click is two clicks",
         {Mouse(3, 4, Left), Mouse(3, 4, 0), Mouse(3, 4, Left, DOUBLE_CLICK), Mouse(3, 4, 0)},
         {ButtonLeft, ButtonLeft}, false},
        {"held: nothing yet", {Mouse(3, 4, Left)}, {}, true},
        {"a drag is one click", {Mouse(3, 4, Left), Mouse(9, 9, Left, MOUSE_MOVED), Mouse(9, 9, 0)}, {ButtonLeft}, false},
        {"movement alone", {Mouse(1, 1, 0, MOUSE_MOVED), Mouse(2, 2, 0, MOUSE_MOVED)}, {}, false},
        {"the wheel is no button", {Mouse(1, 1, 0x00780000, MOUSE_WHEELED)}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Button state carries over from record to record, so a fresh object keeps a row that ends
        // with a button held from affecting the next.
        ConsoleMouse mouse;
        std::deque<uint16_t> keys;
        // Mouse records count as Input even when they queue no key, as with movement alone.
        for (const INPUT_RECORD& r : c.records) EXPECT_EQ(TakeInputRecord(r, mouse, keys), ConsoleEvent::Input);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(mouse.ButtonDown(), c.downAfter);
        const COORD last = c.records.back().Event.MouseEvent.dwMousePosition;
        // Place takes the row first while COORD has the column in X: Mouse(3, 4, ...) must be
        // found at {4, 3}.
        EXPECT_EQ(mouse.Where(), (ConsoleMouse::Place{last.Y, last.X}));
    }
}

TEST(WindowsScreen, CellsBecomeCharInfoWithTheirAttributeAsItIs) {
    const struct {
        Cell cell;
        wchar_t glyph;
        WORD attributes;
    } cases[] = {
        {{'A', 0x1F}, L'A', 0x1F},
        {{0x80, 0x07}, 0x0410, 0x07},          // А
        {{0xBF, 0x70}, 0x044F, 0x70},          // я
        {{0xC9, 0x1E}, 0x2554, 0x1E},          // ╔
        {{0x04, 0x4F}, 0x2666, 0x4F},          // a control byte shows the PC's glyph
        {{0x7F, 0x07}, 0x2302, 0x07},
        {{' ', 0x9E}, L' ', 0x9E},             // bit 7: a bright background in place of blinking
        {{0xFF, 0xFF}, 0x00A0, 0xFF},
    };
    for (const auto& c : cases) {
        // As a number, since codes such as 0x04 would not print readably as characters.
        SCOPED_TRACE(static_cast<int>(c.cell.ch));
        const CHAR_INFO info = CharInfoOfCell(c.cell);
        EXPECT_EQ(info.Char.UnicodeChar, c.glyph);
        EXPECT_EQ(info.Attributes, c.attributes);
    }
}

// Control events come on the handler's thread; the main thread takes them at its next wait.
class WindowsControl : public ::testing::Test {
protected:
    // Cleared before as well as after, so that an event left by other code cannot end the first
    // program run here.
    void SetUp() override { ForgetControlEvents(); }
    void TearDown() override { ForgetControlEvents(); }
    TempWorld world;
    ScriptedConsole console;
};

TEST_F(WindowsControl, CtrlBreakIsKeyCodeZeroWithTheBreakCheckOff) {
    SetBreakCheck(false);
    EXPECT_FALSE(NoteControlEvent(CTRL_BREAK_EVENT));
    // Exit code 7 shows that CheckPendingSignal returned: had it ended the run for the break,
    // ExitProgram would not have been reached.
    const ProgramEnded ended = RunInProcess([] {
        CheckPendingSignal();   // leaves the key for the keyboard
        ExitProgram(7);
    });
    EXPECT_EQ(ended.exitCode, 7);
    std::deque<uint16_t> keys;
    TakeControlKeys(keys);
    EXPECT_EQ(keys, (std::deque<uint16_t>{KeyBreak}));
    // The queue still holds the first key, so a size of 1 means that this second call added
    // nothing.
    TakeControlKeys(keys);
    EXPECT_EQ(keys.size(), 1u);   // taken once
}

TEST_F(WindowsControl, CtrlBreakEndsWith255WithTheBreakCheckOn) {
    SetBreakCheck(true);
    EXPECT_FALSE(NoteControlEvent(CTRL_BREAK_EVENT));
    const ProgramEnded ended = RunInProcess([] { CheckPendingSignal(); });
    EXPECT_EQ(ended.exitCode, 255);
    EXPECT_EQ(ended.message, "");
    // The break was spent on ending the program and must not turn up as a key too.
    std::deque<uint16_t> keys;
    TakeControlKeys(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(WindowsControl, ClosingTheWindowTakesTheExitStepsWith129) {
    TextFile report;
    CreateText(report, "tavrilon.txt");
    // The report is deliberately left open: only the exit steps can close it and bring this line
    // to the disk, which the checks below look for.
    WriteTextLine(report, "a line in the buffer");
    EXPECT_TRUE(NoteControlEvent(CTRL_CLOSE_EVENT));   // the handler then waits for the end
    const ProgramEnded ended = RunInProcess([] { CheckPendingSignal(); });
    // 129 is 128 + 1, the code the POSIX backend gives for SIGHUP.
    EXPECT_EQ(ended.exitCode, 129);
    EXPECT_FALSE(TextIsOpen(report));
    EXPECT_EQ(ReadFileBytes(world.Work() + "/tavrilon.txt"), "a line in the buffer\r\n");
    EXPECT_TRUE(SignalPending());   // noted until the process ends
}

TEST_F(WindowsControl, CtrlCAsAnEventIsTheKeyCtrlC) {
    EXPECT_FALSE(NoteControlEvent(CTRL_C_EVENT));
    EXPECT_FALSE(NoteControlEvent(CTRL_BREAK_EVENT));
    SetBreakCheck(false);
    std::deque<uint16_t> keys;
    TakeControlKeys(keys);
    // Ctrl-C gives the same code as its key record in the table above, scan code 0x2E with
    // character 3, and the keys stand in the order in which the events were noted.
    EXPECT_EQ(keys, (std::deque<uint16_t>{0x2E03, KeyBreak}));
}

// The run-time error line ends in CR LF, not in the CR CR LF of text mode.
TEST(WindowsRunTime, StandardOutputWritesBytesAsTheyAre) {
    // _setmode returns the mode in force before the call, so getting _O_BINARY back shows that the
    // stream was binary already; the call itself changes nothing then.
    EXPECT_EQ(_setmode(_fileno(stdout), _O_BINARY), _O_BINARY);
}

}  // namespace
