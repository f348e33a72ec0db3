// The console of a real system, as the terminal and the Windows console both are.
#include "platform/host_console.h"
#include "platform/explain.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <iterator>

void MouseButtons::Take(unsigned pressed, unsigned heldNow, std::deque<uint16_t>& keys) {
    chord |= pressed;
    held = heldNow;
    if (chord == 0 || held != 0) return;
    constexpr uint16_t codes[4] = {0, ButtonLeft, ButtonRight, ButtonBoth};
    keys.push_back(codes[chord]);
    chord = 0;
}

void HostConsole::Present() {
    Refresh();
    lastPresentMs = NowMs();
}

void HostConsole::PresentIfDue() {
    CheckPendingSignal();
    if (NowMs() - lastPresentMs < PresentEveryMs) return;
    PumpWaiting();   // notices Ctrl-Break during long work
    Present();
}

bool HostConsole::InputWaiting() {
    PresentIfDue();
    PumpWaiting();
    return !keys.empty();
}

uint16_t HostConsole::ReadInput() {
    Present();
    while (keys.empty()) AwaitInput();
    const uint16_t code = keys.front();
    keys.pop_front();
    return code;
}

bool HostConsole::KeyWaiting() {
    PresentIfDue();
    PumpWaiting();
    return KeyQueued();
}

void HostConsole::WaitForKey() {
    Present();
    while (!KeyQueued() || MouseButtonDown()) AwaitInput();
}

bool HostConsole::ButtonHeld() {
    PumpWaiting();
    return MouseButtonDown();
}

void HostConsole::ShapePointer(uint16_t screenMask, uint16_t cursorMask) {
    pointer.screenMask = screenMask;
    pointer.cursorMask = cursorMask;
}

void HostConsole::DelayMs(int ms) {
    Present();
    PumpFor(ms, [] { return false; });
    CheckPendingSignal();
}

uint64_t HostConsole::NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool HostConsole::TooSmall() const {
    const Size size = ConsoleSize();
    return size.rows < ScreenRows || size.cols < ScreenCols;
}

void HostConsole::ShowScreen() {
    enlargeRequestShown = TooSmall();
    if (enlargeRequestShown) {
        WriteEnlargeRequest(EnlargeRequest());
        ForgetShown();
        return;
    }
    for (int row = 0; row < ScreenRows; ++row) {
        if (shownValid[row] && Screen[row] == shown[row]) continue;
        WriteRow(row);
        shown[row] = Screen[row];
        shownValid[row] = true;
    }
    DrawPointer();
    DrawCursor();
}

void HostConsole::ForgetShown() {
    shownValid.fill(false);
    pointerDrawn = {};
}

bool HostConsole::FollowMouse() {
    if (PointerPlace() == pointerDrawn) return false;
    DrawPointer();
    DrawCursor();
    return true;
}

void HostConsole::BellForTone() {
    if (!soundEver || NowMs() - lastSoundMs > SoundBurstGapMs) Bell();
    ToneStarted();
}

void HostConsole::ToneStarted() {
    soundEver = true;
    lastSoundMs = NowMs();
}

void HostConsole::ToneEnded() { lastSoundMs = NowMs(); }

// Where the pointer belongs now: the cell of the last mouse report, while the pointer is shown
// and that cell is on the screen as the console was last given it; none (row -1) otherwise.
CellPlace HostConsole::PointerPlace() const {
    const CellPlace at = MousePlace();
    const bool onScreen = at.row >= 0 && at.row < ScreenRows && at.col >= 0 && at.col < ScreenCols && !TooSmall();
    if (!pointer.Shown() || !onScreen || !shownValid[at.row]) return {};
    return at;
}

// The pointer over what the console was given, not over Screen: a movement while the program
// is half-way through a drawing shows none of it. The cell it leaves gets its own look back.
void HostConsole::DrawPointer() {
    const CellPlace at = PointerPlace();
    if (pointerDrawn.row >= 0 && pointerDrawn != at)
        WriteCell(pointerDrawn, shown[pointerDrawn.row][pointerDrawn.col]);
    if (at.row >= 0) WriteCell(at, pointer.Over(shown[at.row][at.col]));
    pointerDrawn = at;
}

void HostConsole::DrawCursor() {
    PlaceCursor(Cursor.shape, std::clamp(Cursor.row, 1, ScreenRows) - 1, std::clamp(Cursor.col, 1, ScreenCols) - 1);
}

std::wstring HostConsole::EnlargeRequest() const {
    const Size size = ConsoleSize();
    wchar_t text[96];
    const int length = std::swprintf(text, std::size(text),
                                     L"Увеличете прозореца до поне %d x %d (сега %d x %d)  Esc - изход", ScreenCols,
                                     ScreenRows, size.cols, size.rows);
    return std::wstring(text, static_cast<size_t>(std::max(length, 0)));
}

// Esc leaves a program whose window cannot be made larger (a terminal of fixed size) through
// the ordinary way out; a key typed before the request showed was meant for the program.
void HostConsole::CheckLeaveAtEnlargeRequest(size_t from) {
    if (!enlargeRequestShown || std::find(keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end(), KeyEsc) == keys.end())
        return;
    const Size size = ConsoleSize();
    NoteFailureText("left at the request to enlarge the terminal (" + std::to_string(size.cols) + " x " +
                    std::to_string(size.rows) + "; it needs " + std::to_string(ScreenCols) + " x " +
                    std::to_string(ScreenRows) + ")");
    ExitProgram(0);
}

bool HostConsole::KeyQueued() const {
    return std::any_of(keys.begin(), keys.end(), [](uint16_t k) { return !IsMouseButton(k); });
}

void HostConsole::PumpWaiting() {
    while (!inputClosed && Pump(0)) {
    }
}

void HostConsole::AwaitInput() {
    if (inputClosed) ExitProgram(ExitOnHangUp);
    Pump(PollStepMs);
}
