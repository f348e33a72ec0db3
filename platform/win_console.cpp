// The Windows console: the video memory shown in a console screen buffer of the program's own
// (80 x 25 where the console lets it be set, otherwise the window's size with the screen at
// its top-left), keys and mouse buttons read as PC codes from the console's input records.
// The user's screen buffer, cursor and input modes come back at every exit.
#include "platform/win_console.h"
#include "platform/command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr DWORD RecordsPerRead = 64;

// Raw keys: no line editing or echo, and with processed input off Ctrl-C is a key. Quick edit
// off, so the mouse reports to the program instead of selecting text.
constexpr DWORD ProgramInputMode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;

COORD SizeOf(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return {0, 0};
    return info.dwSize;
}

// The buffer at exactly 80 x 25; where the console will not have that, at the window's size.
// The window may never be larger than its buffer, so it is made small enough first.
void SizeBuffer(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    const SMALL_RECT fits{0, 0, static_cast<SHORT>(std::min<SHORT>(width, ScreenCols) - 1),
                          static_cast<SHORT>(std::min<SHORT>(height, ScreenRows) - 1)};
    SetConsoleWindowInfo(buffer, TRUE, &fits);
    if (SetConsoleScreenBufferSize(buffer, {ScreenCols, ScreenRows})) {
        const SMALL_RECT whole{0, 0, ScreenCols - 1, ScreenRows - 1};
        SetConsoleWindowInfo(buffer, TRUE, &whole);
        return;
    }
    SetConsoleScreenBufferSize(buffer, {width, height});
}

class WindowsConsole final : public HostConsole {
public:
    WindowsConsole(HANDLE input, HANDLE userBuffer, HANDLE buffer);
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    bool MousePresent() override;
    void Bell() override;
    void SoundOn(int hertz) override;
    void SoundOff() override {}
    void Restore() override;

private:
    // The program's own screen buffer, made the active one again by a refresh after Restore.
    void TakeOver();
    void Refresh() override;
    Size ConsoleSize() const override { return {size.Y, size.X}; }
    void WriteRow(int row) override;
    void WriteCell(CellPlace place, Cell cell) override;
    void PlaceCursor(CursorShape shape, int row, int col) override;
    void WriteEnlargeRequest(const std::wstring& text) override;
    // The console's input records, and the control events the handler queued.
    bool Pump(int timeoutMs) override;
    void TakeControlEvents();
    bool MouseButtonDown() const override { return mouse.ButtonDown(); }
    CellPlace MousePlace() const override { return mouse.Where(); }

    HANDLE input, userBuffer, buffer;
    DWORD userInputMode = 0;
    CONSOLE_CURSOR_INFO userCursor{};
    bool active = false;   // our buffer is the console's active one
    COORD size{};
    ConsoleMouse mouse;
};

WindowsConsole::WindowsConsole(HANDLE in, HANDLE user, HANDLE own)
    : input(in), userBuffer(user), buffer(own) {
    GetConsoleMode(input, &userInputMode);
    GetConsoleCursorInfo(userBuffer, &userCursor);
    SizeBuffer(buffer);
    TakeOver();
}

WindowsConsole::~WindowsConsole() {
    Restore();
    CloseHandle(buffer);
}

void WindowsConsole::TakeOver() {
    SetConsoleActiveScreenBuffer(buffer);
    SetConsoleMode(input, ProgramInputMode);
    size = SizeOf(buffer);
    ForgetShown();
    active = true;
}

void WindowsConsole::WriteRow(int row) {
    std::array<CHAR_INFO, ScreenCols> cells;
    for (int col = 0; col < ScreenCols; ++col) cells[col] = CharInfoOfCell(Screen[row][col]);
    SMALL_RECT region{0, static_cast<SHORT>(row), ScreenCols - 1, static_cast<SHORT>(row)};
    WriteConsoleOutputW(buffer, cells.data(), {ScreenCols, 1}, {0, 0}, &region);
}

void WindowsConsole::WriteCell(CellPlace place, Cell cell) {
    const CHAR_INFO info = CharInfoOfCell(cell);
    SMALL_RECT region{static_cast<SHORT>(place.col), static_cast<SHORT>(place.row),
                      static_cast<SHORT>(place.col), static_cast<SHORT>(place.row)};
    WriteConsoleOutputW(buffer, &info, {1, 1}, {0, 0}, &region);
}

void WindowsConsole::PlaceCursor(CursorShape shape, int row, int col) {
    CONSOLE_CURSOR_INFO look{};
    look.bVisible = shape != CursorShape::Hidden;
    look.dwSize = shape == CursorShape::Block ? 100 : 25;
    SetConsoleCursorInfo(buffer, &look);
    SetConsoleCursorPosition(buffer, {static_cast<SHORT>(col), static_cast<SHORT>(row)});
}

void WindowsConsole::WriteEnlargeRequest(const std::wstring& text) {
    DWORD written = 0;
    const DWORD cells = static_cast<DWORD>(std::max<SHORT>(size.X, 0)) * static_cast<DWORD>(std::max<SHORT>(size.Y, 0));
    FillConsoleOutputCharacterW(buffer, L' ', cells, {0, 0}, &written);
    FillConsoleOutputAttribute(buffer, 0x07, cells, {0, 0}, &written);
    const int length = std::min<int>(static_cast<int>(text.size()), size.X);
    WriteConsoleOutputCharacterW(buffer, text.c_str(), static_cast<DWORD>(length), {0, 0}, &written);
    CONSOLE_CURSOR_INFO hidden{25, FALSE};
    SetConsoleCursorInfo(buffer, &hidden);
}

void WindowsConsole::Refresh() {
    if (!active) TakeOver();   // after Restore, a refresh takes the console back
    ShowScreen();
}

// A close ends the program; a Ctrl-Break ends it with the break check on, also one that the
// handler queued after CheckPendingSignal looked (CheckBreak), and is a key with it off.
void WindowsConsole::TakeControlEvents() {
    CheckPendingSignal();
    const size_t before = keys.size();
    TakeControlKeys(keys);
    CheckBreak(keys, before);
}

bool WindowsConsole::Pump(int timeoutMs) {
    TakeControlEvents();
    if (!keys.empty() && timeoutMs > 0) timeoutMs = 0;
    const DWORD waited = WaitForSingleObject(input, static_cast<DWORD>(timeoutMs));
    bool gotInput = false;
    DWORD count = 0;
    const size_t before = keys.size();
    if (waited == WAIT_OBJECT_0 && GetNumberOfConsoleInputEvents(input, &count) && count > 0) {
        std::array<INPUT_RECORD, RecordsPerRead> records;
        DWORD read = 0;
        // A console that can no longer be read is a closed console: the same end as a hang-up.
        if (!ReadConsoleInputW(input, records.data(), std::min<DWORD>(count, RecordsPerRead), &read))
            ExitProgram(ExitOnHangUp);
        gotInput = read > 0;
        for (DWORD r = 0; r < read; ++r)
            if (TakeInputRecord(records[r], mouse, keys) == ConsoleEvent::Resize) {
                size = SizeOf(buffer);
                ForgetShown();
                Present();
            }
    } else if (waited == WAIT_FAILED) {
        ExitProgram(ExitOnHangUp);
    }
    TakeStoppingEscape(keys, before);
    CheckLeaveAtEnlargeRequest(before);
    if (gotInput) FollowMouse();
    TakeControlEvents();
    return gotInput;
}

bool WindowsConsole::MousePresent() {
    DWORD buttons = 0;
    return GetNumberOfConsoleMouseButtons(&buttons) && buttons > 0;
}

// The console's bell: BEL written with processed output rings and moves nothing.
void WindowsConsole::Bell() {
    DWORD written = 0;
    WriteConsoleW(buffer, L"\a", 1, &written, nullptr);
}

// No PC speaker to drive.
void WindowsConsole::SoundOn(int) { BellForTone(); }

void WindowsConsole::Restore() {
    if (!active) return;
    Present();
    SetConsoleActiveScreenBuffer(userBuffer);
    SetConsoleCursorInfo(userBuffer, &userCursor);
    SetConsoleMode(input, userInputMode);
    active = false;
}

// The console's input, and the screen buffer that is active now (the user's), even when the
// standard handles are redirected.
HANDLE OpenConsoleDevice(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

// A console handle answers GetConsoleMode; a file, a pipe or the NUL device does not (the C
// run time's isatty would take NUL for a terminal).
bool StandardStreamsAreTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

// The factory the console layer calls (console.cpp); on Windows the terminal is the console.
std::unique_ptr<Console> MakeTerminalConsole() {
    const HANDLE input = OpenConsoleDevice(L"CONIN$");
    const HANDLE user = OpenConsoleDevice(L"CONOUT$");
    const HANDLE own = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (input == INVALID_HANDLE_VALUE || user == INVALID_HANDLE_VALUE || own == INVALID_HANDLE_VALUE) {
        WriteError("No console to draw on\n");
        RunError(ErrDeviceNotReady);
    }
    return std::make_unique<WindowsConsole>(input, user, own);
}
