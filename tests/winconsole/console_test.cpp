// The Windows console backend on a real console: wine's, on a pseudo-terminal (make test runs
// this program under script(1)). Records are put into the console's input queue and the cells
// read back from its active screen buffer.
#include "platform/win_console.h"
#include "platform/command_line.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>


namespace {

HANDLE OpenDevice(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The screen buffer the console shows now, read through a handle of its own.
struct ActiveBuffer {
    // CONOUT$ names the buffer active at the moment of opening, and the handle stays with that
    // buffer. After a Present or Restore that switches buffers, a new ActiveBuffer is needed to
    // see the new one.
    HANDLE handle = OpenDevice(L"CONOUT$");
    ~ActiveBuffer() { CloseHandle(handle); }
    COORD Size() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(handle, &info);
        return info.dwSize;
    }
    // Row and column count from 0, unlike Cursor. The region's corners are inclusive, so equal
    // corners read exactly one cell.
    CHAR_INFO At(int row, int col) const {
        CHAR_INFO cell{};
        SMALL_RECT region{static_cast<SHORT>(col), static_cast<SHORT>(row), static_cast<SHORT>(col),
                          static_cast<SHORT>(row)};
        ReadConsoleOutputW(handle, &cell, {1, 1}, {0, 0}, &region);
        return cell;
    }
    std::wstring Row(int row, int length) const {
        std::wstring text;
        for (int col = 0; col < length; ++col) text += At(row, col).Char.UnicodeChar;
        return text;
    }
};

// One call queues the whole batch, so the records stay together in the order given.
void Type(const std::vector<INPUT_RECORD>& records) {
    const HANDLE input = OpenDevice(L"CONIN$");
    DWORD written = 0;
    WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written);
    CloseHandle(input);
}

INPUT_RECORD KeyDown(WORD vk, WORD scan, wchar_t c, DWORD state = 0) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent = {TRUE, 1, vk, scan, {c}, state};
    return r;
}

// The position counts from 0; buttons holds what is down after the event, so 0 stands for a
// release.
INPUT_RECORD Mouse(SHORT col, SHORT row, DWORD buttons) {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwMousePosition = {col, row};
    r.Event.MouseEvent.dwButtonState = buttons;
    return r;
}

DWORD InputMode() {
    const HANDLE input = OpenDevice(L"CONIN$");
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    CloseHandle(input);
    return mode;
}

class WindowsConsoleLive : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlatform();
        ForgetControlEvents();
        // Events left in the queue would otherwise be read as this test's first keys.
        FlushConsoleInputBuffer(input);
        // A mark in the user's own buffer, to see it come back.
        DWORD written = 0;
        WriteConsoleOutputCharacterW(user.handle, L"USER", 4, {0, 0}, &written);
        userMode = InputMode();
    }
    void TearDown() override { FlushConsoleInputBuffer(input); }
    ActiveBuffer user;
    HANDLE input = OpenDevice(L"CONIN$");
    DWORD userMode = 0;
};

TEST_F(WindowsConsoleLive, ShowsTheScreenInItsOwnBufferAndGivesTheUsersBack) {
    std::unique_ptr<Console> console = MakeTerminalConsole();
    Screen[0][0] = {0x80, 0x1F};    // А, white on blue
    Screen[2][3] = {0xC9, 0x9E};    // ╔ on a bright background
    Screen[24][79] = {'Z', 0x4F};   // the bottom-right cell
    // Row 5, column 10 counted from 1; the console counts from 0, hence Y 4 and X 9 below.
    Cursor = {5, 10, CursorShape::Normal};
    console->Present();
    {
        ActiveBuffer shown;
        EXPECT_EQ(shown.Size().X, ScreenCols);
        EXPECT_EQ(shown.Size().Y, ScreenRows);
        EXPECT_EQ(shown.At(0, 0).Char.UnicodeChar, 0x0410);
        EXPECT_EQ(shown.At(0, 0).Attributes, 0x1F);
        EXPECT_EQ(shown.At(2, 3).Char.UnicodeChar, 0x2554);
        EXPECT_EQ(shown.At(2, 3).Attributes, 0x9E);
        EXPECT_EQ(shown.At(24, 79).Char.UnicodeChar, L'Z');
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(shown.handle, &info);
        EXPECT_EQ(info.dwCursorPosition.X, 9);
        EXPECT_EQ(info.dwCursorPosition.Y, 4);
        EXPECT_NE(shown.Row(0, 4), L"USER");
    }
    EXPECT_NE(InputMode(), userMode);
    console->Restore();
    // Opened anew, because the handle in shown belonged to the buffer displayed before Restore.
    ActiveBuffer back;
    EXPECT_EQ(back.Row(0, 4), L"USER");
    EXPECT_EQ(InputMode(), userMode);
    // A later wait takes the console back, as after a shell escape.
    console->Present();
    EXPECT_EQ(ActiveBuffer().At(0, 0).Char.UnicodeChar, 0x0410);
}

TEST_F(WindowsConsoleLive, KeysAndButtonsComeInTheOrderTyped) {
    std::unique_ptr<Console> console = MakeTerminalConsole();
    SetBreakCheck(false);
    Type({KeyDown('A', 0x1E, L'a'), KeyDown('C', 0x2E, 3, LEFT_CTRL_PRESSED), KeyDown(VK_F1, 0x3B, 0),
          KeyDown(0, 0, 0x0411), Mouse(4, 6, FROM_LEFT_1ST_BUTTON_PRESSED), Mouse(4, 6, 0),
          KeyDown(VK_ESCAPE, 0x01, 0)});
    EXPECT_TRUE(console->KeyWaiting());
    std::vector<uint16_t> got;
    for (int k = 0; k < 6; ++k) got.push_back(console->ReadInput());
    // Scan code in the high byte, character in the low one: 0x1E and 'a' (0x61) give 0x1E61. F1
    // has no character and ends in 00, the Cyrillic letter has no scan code and is just its MIK
    // byte 0x81, and Escape gets 0x1B although its record carries 0. The button's release gives no
    // word, so seven records make six.
    EXPECT_EQ(got, (std::vector<uint16_t>{0x1E61, 0x2E03, 0x3B00, 0x81, ButtonLeft, 0x011B}));
    if (console->InputWaiting()) ADD_FAILURE() << "left over: " << std::hex << console->ReadInput();
}

TEST_F(WindowsConsoleLive, ASmallerBufferShowsTheNoticeAndTheScreenComesBack) {
    std::unique_ptr<Console> console = MakeTerminalConsole();
    Screen[0][0] = {'Q', 0x07};
    console->Present();
    ActiveBuffer own;
    // The window may not be larger than its buffer: it shrinks first.
    const SMALL_RECT smaller{0, 0, 69, 19};
    // Inclusive corners again: 0 to 69 and 0 to 19 make a window of 70 x 20.
    ASSERT_TRUE(SetConsoleWindowInfo(own.handle, TRUE, &smaller));
    ASSERT_TRUE(SetConsoleScreenBufferSize(own.handle, {70, 20}));
    INPUT_RECORD resize{};
    resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
    resize.Event.WindowBufferSizeEvent.dwSize = {70, 20};
    Type({resize});
    // The resize is handled during the delay, with no Present or ReadInput from the test.
    console->DelayMs(60);
    EXPECT_EQ(own.Row(0, 50), L"Увеличете прозореца до поне 80 x 25 (сега 70 x 20)");
    ASSERT_TRUE(SetConsoleScreenBufferSize(own.handle, {80, 25}));
    resize.Event.WindowBufferSizeEvent.dwSize = {80, 25};
    Type({resize});
    console->DelayMs(60);
    // Screen still held the Q while the notice covered it, so the redraw needs no new Present.
    EXPECT_EQ(own.At(0, 0).Char.UnicodeChar, L'Q');
}

TEST_F(WindowsConsoleLive, CtrlBreakFromTheHandlerIsKeyZeroWithTheCheckOff) {
    std::unique_ptr<Console> console = MakeTerminalConsole();
    SetBreakCheck(false);
    NoteControlEvent(CTRL_BREAK_EVENT);   // as the handler's thread does
    Type({KeyDown('B', 0x30, L'b')});
    // A braced list is evaluated left to right, so the first read is element 0: the noted break
    // comes ahead of the queued key.
    std::vector<uint16_t> got{console->ReadInput(), console->ReadInput()};
    EXPECT_EQ(got, (std::vector<uint16_t>{KeyBreak, 0x3062}));
}

// Under script(1) standard input is a pipe and standard output a file: no console.
TEST(WindowsConsoleStreams, OnlyConsoleHandlesAreATerminal) {
    EXPECT_FALSE(StandardStreamsAreTerminal());
    const HANDLE savedIn = GetStdHandle(STD_INPUT_HANDLE), savedOut = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE in = OpenDevice(L"CONIN$"), out = OpenDevice(L"CONOUT$");
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    // EXPECT rather than ASSERT, so that a failure still reaches the lines restoring the handles.
    EXPECT_TRUE(StandardStreamsAreTerminal());
    // Restored before the closing below, so the process's standard handles never name closed ones.
    SetStdHandle(STD_INPUT_HANDLE, savedIn);
    SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
    CloseHandle(in);
    CloseHandle(out);
}

// Text for the user on a console is its characters, whatever the console's code page: the
// UTF-8 bytes written narrow would show as other letters.
TEST(WindowsConsoleStreams, TextOnAConsoleIsWrittenAsItsCharacters) {
    const struct {
        DWORD which;
        void (*write)(std::string_view);
    } streams[] = {{STD_OUTPUT_HANDLE, WriteOutput}, {STD_ERROR_HANDLE, WriteError}};
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.which == STD_OUTPUT_HANDLE ? "standard output" : "standard error");
        const HANDLE saved = GetStdHandle(stream.which);
        ActiveBuffer console;
        SetStdHandle(stream.which, console.handle);
        SetConsoleCursorPosition(console.handle, {0, 0});
        stream.write("Мария ╔═╗ C:\\Users\\Мария\n");
        SetStdHandle(stream.which, saved);
        EXPECT_EQ(console.Row(0, 24), L"Мария ╔═╗ C:\\Users\\Мария");
        CONSOLE_SCREEN_BUFFER_INFO after{};
        GetConsoleScreenBufferInfo(console.handle, &after);
        EXPECT_EQ(after.dwCursorPosition.X, 0) << "the line ended";
        EXPECT_EQ(after.dwCursorPosition.Y, 1);
    }
}

}  // namespace
