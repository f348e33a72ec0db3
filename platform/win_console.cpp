// The Windows console: the video memory shown in a console screen buffer of the program's own
// (80 x 25 where the console lets it be set, otherwise the window's size with the screen at
// its top-left), keys and mouse buttons read as PC codes from the console's input records.
// The user's screen buffer, cursor and input modes come back at every exit.
#include "platform/win_console.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

constexpr uint64_t PresentEveryMs = 50;
constexpr int PollStepMs = 50;             // a control event is noticed within this
constexpr uint64_t SoundBurstGapMs = 200;  // tones closer than this are one sound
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

class WindowsConsole final : public Console {
public:
    WindowsConsole(HANDLE input, HANDLE userBuffer, HANDLE buffer);
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void Present() override;
    void PresentIfDue() override;
    bool InputWaiting() override;
    uint16_t ReadInput() override;
    bool KeyWaiting() override;
    void WaitForKey() override;
    bool ButtonHeld() override;
    void ShowPointer() override { pointer.Show(); }
    void HidePointer() override { pointer.Hide(); }
    void ShapePointer(uint16_t screenMask, uint16_t cursorMask) override {
        pointer.screenMask = screenMask;
        pointer.cursorMask = cursorMask;
    }
    bool MousePresent() override;
    void DelayMs(int ms) override;
    uint64_t NowMs() override;
    void Bell() override;
    void SoundOn(int hertz) override;
    void SoundOff() override {}
    void Restore() override;
    [[noreturn]] void EndProgram(const ProgramEnded& end) override { LeaveProcess(end); }

private:
    void TakeOver();
    bool TooSmall() const { return size.X < ScreenCols || size.Y < ScreenRows; }
    void DrawRow(int row);
    void DrawCell(ConsoleMouse::Place place, Cell cell);
    ConsoleMouse::Place PointerPlace() const;
    void DrawPointer();
    void DrawCursor();
    void DrawEnlargeRequest();
    void ForgetShown() {
        shownValid.fill(false);
        pointerDrawn = {};
    }
    bool KeyQueued() const;
    // Reads input for at most timeoutMs; returns false when the wait ended with nothing read.
    bool Pump(int timeoutMs);
    void PumpWaiting();

    HANDLE input, userBuffer, buffer;
    DWORD userInputMode = 0;
    CONSOLE_CURSOR_INFO userCursor{};
    bool active = false;   // our buffer is the console's active one
    COORD size{};
    std::deque<uint16_t> keys;   // typed ahead of the program
    ScreenCells shown{};
    std::array<bool, ScreenRows> shownValid{};
    uint64_t lastPresentMs = 0;
    uint64_t lastSoundMs = 0;
    bool soundEver = false;
    ConsoleMouse mouse;
    MousePointer pointer;
    ConsoleMouse::Place pointerDrawn;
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

void WindowsConsole::DrawRow(int row) {
    std::array<CHAR_INFO, ScreenCols> cells;
    for (int col = 0; col < ScreenCols; ++col) cells[col] = CharInfoOfCell(Screen[row][col]);
    SMALL_RECT region{0, static_cast<SHORT>(row), ScreenCols - 1, static_cast<SHORT>(row)};
    WriteConsoleOutputW(buffer, cells.data(), {ScreenCols, 1}, {0, 0}, &region);
    shown[row] = Screen[row];
    shownValid[row] = true;
}

void WindowsConsole::DrawCell(ConsoleMouse::Place place, Cell cell) {
    const CHAR_INFO info = CharInfoOfCell(cell);
    SMALL_RECT region{static_cast<SHORT>(place.col), static_cast<SHORT>(place.row),
                      static_cast<SHORT>(place.col), static_cast<SHORT>(place.row)};
    WriteConsoleOutputW(buffer, &info, {1, 1}, {0, 0}, &region);
}

// Where the pointer belongs now: the cell of the last mouse report while the pointer is shown
// and that cell is on the screen as the console was last given it; none (row -1) otherwise.
ConsoleMouse::Place WindowsConsole::PointerPlace() const {
    const ConsoleMouse::Place at = mouse.Where();
    const bool onScreen = at.row >= 0 && at.row < ScreenRows && at.col >= 0 && at.col < ScreenCols
                          && !TooSmall();
    if (!pointer.Shown() || !onScreen || !shownValid[at.row]) return {};
    return at;
}

void WindowsConsole::DrawPointer() {
    const ConsoleMouse::Place at = PointerPlace();
    if (pointerDrawn.row >= 0 && pointerDrawn != at)
        DrawCell(pointerDrawn, shown[pointerDrawn.row][pointerDrawn.col]);
    if (at.row >= 0) DrawCell(at, pointer.Over(shown[at.row][at.col]));
    pointerDrawn = at;
}

void WindowsConsole::DrawCursor() {
    CONSOLE_CURSOR_INFO look{};
    look.bVisible = Cursor.shape != CursorShape::Hidden;
    look.dwSize = Cursor.shape == CursorShape::Block ? 100 : 25;
    SetConsoleCursorInfo(buffer, &look);
    const SHORT row = static_cast<SHORT>(std::clamp(Cursor.row, 1, ScreenRows) - 1);
    const SHORT col = static_cast<SHORT>(std::clamp(Cursor.col, 1, ScreenCols) - 1);
    SetConsoleCursorPosition(buffer, {col, row});
}

void WindowsConsole::DrawEnlargeRequest() {
    wchar_t text[96];
    const int length = std::swprintf(text, sizeof text / sizeof text[0],
                                     L"Увеличете прозореца до поне %d x %d (сега %d x %d)",
                                     ScreenCols, ScreenRows, size.X, size.Y);
    DWORD written = 0;
    const DWORD cells = static_cast<DWORD>(std::max<SHORT>(size.X, 0)) * static_cast<DWORD>(std::max<SHORT>(size.Y, 0));
    FillConsoleOutputCharacterW(buffer, L' ', cells, {0, 0}, &written);
    FillConsoleOutputAttribute(buffer, 0x07, cells, {0, 0}, &written);
    WriteConsoleOutputCharacterW(buffer, text, static_cast<DWORD>(std::min<int>(length, size.X)), {0, 0}, &written);
    CONSOLE_CURSOR_INFO hidden{25, FALSE};
    SetConsoleCursorInfo(buffer, &hidden);
    ForgetShown();
}

void WindowsConsole::Present() {
    if (!active) TakeOver();   // after Restore, a refresh takes the console back
    if (TooSmall()) {
        DrawEnlargeRequest();
    } else {
        for (int row = 0; row < ScreenRows; ++row)
            if (!shownValid[row] || Screen[row] != shown[row]) DrawRow(row);
        DrawPointer();
        DrawCursor();
    }
    lastPresentMs = NowMs();
}

void WindowsConsole::PresentIfDue() {
    CheckPendingSignal();
    if (NowMs() - lastPresentMs < PresentEveryMs) return;
    PumpWaiting();   // notices Ctrl-Break during long work
    Present();
}

bool WindowsConsole::Pump(int timeoutMs) {
    CheckPendingSignal();
    TakeControlKeys(keys);
    if (!keys.empty() && timeoutMs > 0) timeoutMs = 0;
    const DWORD waited = WaitForSingleObject(input, static_cast<DWORD>(timeoutMs));
    bool gotInput = false;
    DWORD count = 0;
    if (waited == WAIT_OBJECT_0 && GetNumberOfConsoleInputEvents(input, &count) && count > 0) {
        std::array<INPUT_RECORD, RecordsPerRead> records;
        DWORD read = 0;
        // A console that can no longer be read is a closed console: the same end as a hang-up.
        if (!ReadConsoleInputW(input, records.data(), std::min<DWORD>(count, RecordsPerRead), &read))
            ExitProgram(129);
        gotInput = read > 0;
        for (DWORD r = 0; r < read; ++r)
            if (TakeInputRecord(records[r], mouse, keys) == ConsoleEvent::Resize) {
                size = SizeOf(buffer);
                ForgetShown();
                Present();
            }
    } else if (waited == WAIT_FAILED) {
        ExitProgram(129);
    }
    if (gotInput && PointerPlace() != pointerDrawn) {
        DrawPointer();   // the pointer follows the mouse while the program waits or works
        DrawCursor();
    }
    CheckPendingSignal();
    TakeControlKeys(keys);
    return gotInput;
}

void WindowsConsole::PumpWaiting() {
    while (Pump(0)) {
    }
}

bool WindowsConsole::InputWaiting() {
    PresentIfDue();
    PumpWaiting();
    return !keys.empty();
}

uint16_t WindowsConsole::ReadInput() {
    Present();
    while (keys.empty()) Pump(PollStepMs);
    const uint16_t code = keys.front();
    keys.pop_front();
    return code;
}

bool WindowsConsole::KeyQueued() const {
    return std::any_of(keys.begin(), keys.end(), [](uint16_t k) { return !IsMouseButton(k); });
}

bool WindowsConsole::KeyWaiting() {
    PresentIfDue();
    PumpWaiting();
    return KeyQueued();
}

void WindowsConsole::WaitForKey() {
    Present();
    while (!KeyQueued() || mouse.ButtonDown()) Pump(PollStepMs);
}

bool WindowsConsole::ButtonHeld() {
    PumpWaiting();
    return mouse.ButtonDown();
}

bool WindowsConsole::MousePresent() {
    DWORD buttons = 0;
    return GetNumberOfConsoleMouseButtons(&buttons) && buttons > 0;
}

void WindowsConsole::DelayMs(int ms) {
    Present();
    const uint64_t end = NowMs() + static_cast<uint64_t>(std::max(ms, 0));
    for (uint64_t now = NowMs(); now < end; now = NowMs())
        Pump(static_cast<int>(std::min<uint64_t>(end - now, PollStepMs)));
    CheckPendingSignal();
}

uint64_t WindowsConsole::NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The console's bell: BEL written with processed output rings and moves nothing.
void WindowsConsole::Bell() {
    DWORD written = 0;
    WriteConsoleW(buffer, L"\a", 1, &written, nullptr);
}

// No PC speaker to drive: one bell for a whole run of tones, such as an alarm.
void WindowsConsole::SoundOn(int) {
    if (!soundEver || NowMs() - lastSoundMs > SoundBurstGapMs) Bell();
    soundEver = true;
    lastSoundMs = NowMs();
}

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
        std::fprintf(stderr, "No console to draw on\n");
        RunError(ErrDeviceNotReady);
    }
    return std::make_unique<WindowsConsole>(input, user, own);
}
