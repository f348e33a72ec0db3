// host_console.h - inside platform/ only: what the consoles of the two systems share, the
// terminal (posix_terminal.cpp) and the Windows console (win_console.cpp). The waits present the
// screen and take input while they wait; only the rows that changed are drawn; the mouse
// pointer is drawn over what the console was given, never into Screen; a run of tones that no
// speaker plays rings one bell; mouse buttons are delivered as the PC's mouse driver delivers
// them. Each system reads its input, writes its cells, places its cursor and says its size.
#pragma once

#include "platform/console_kit.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>

// A cell of the console, from 0; row -1 is none.
struct CellPlace {
    int row = -1, col = -1;
    bool operator==(const CellPlace&) const = default;
};

// The mouse buttons, delivered when the last of them is let go, so that pressing both (which
// a console reports one after the other) gives ButtonBoth and not a single button first.
class MouseButtons {
public:
    static constexpr unsigned Left = 1, Right = 2;
    // One report: the buttons pressed since the last one (a click counts as pressed) and the
    // buttons held now.
    void Take(unsigned pressed, unsigned heldNow, std::deque<uint16_t>& keys);
    unsigned Held() const { return held; }

private:
    unsigned held = 0, chord = 0;
};

// A console that can bring no input any more ends the program as a hang-up does on Linux.
inline constexpr int ExitOnHangUp = 129;   // 128 + SIGHUP

class HostConsole : public Console {
public:
    void Present() final;
    void PresentIfDue() final;
    bool InputWaiting() final;
    uint16_t ReadInput() final;
    bool KeyWaiting() final;
    void WaitForKey() final;
    bool ButtonHeld() final;
    void ShowPointer() final { pointer.Show(); }
    void HidePointer() final { pointer.Hide(); }
    void ShapePointer(uint16_t screenMask, uint16_t cursorMask) final;
    void DelayMs(int ms) final;
    uint64_t NowMs() final;
    [[noreturn]] void EndProgram(const ProgramEnded& end) final { LeaveProcess(end); }

protected:
    static constexpr int PollStepMs = 50;   // a signal or a control event is noticed within this

    // The system's side.
    // Brings the console up to date with Screen (through ShowScreen).
    virtual void Refresh() = 0;
    // Reads input into `keys` for at most timeoutMs; false when the wait ended with nothing read.
    virtual bool Pump(int timeoutMs) = 0;
    virtual bool MouseButtonDown() const = 0;
    virtual CellPlace MousePlace() const = 0;
    struct Size {
        int rows = 0, cols = 0;
    };
    virtual Size ConsoleSize() const = 0;
    virtual void WriteRow(int row) = 0;   // Screen's row, from 0
    // One cell alone, without moving on: the bottom-right cell too.
    virtual void WriteCell(CellPlace place, Cell cell) = 0;
    virtual void PlaceCursor(CursorShape shape, int row, int col) = 0;   // from 0
    // Clears the console for the one line that asks for a larger window, the cursor hidden.
    virtual void WriteEnlargeRequest(const std::wstring& text) = 0;

    // For the system's side.
    bool TooSmall() const;
    // The screen as it is now: the rows that changed, the pointer and the cursor; or, on a
    // console too small for it, the request to enlarge the window.
    void ShowScreen();
    // What the console shows is no longer known (it was cleared or resized): all is drawn again.
    void ForgetShown();
    // Keys read from keys[from] on: an Esc among them while the request to enlarge the window
    // shows ends the run (exit code 0, a line on standard error naming both sizes); every
    // other key stays queued for the program.
    void CheckLeaveAtEnlargeRequest(size_t from);
    // The pointer follows the mouse while the program waits or works; false when it stays.
    bool FollowMouse();
    // Input for timeoutMs (until `done` says so), in steps short enough to hear a signal.
    template <class Done>
    void PumpFor(int timeoutMs, Done done);
    // A tone that a speaker plays starts and ends (ToneStarted, ToneEnded); one that no speaker
    // plays rings the bell (BellForTone), once for a whole run of tones such as an alarm.
    void BellForTone();
    void ToneStarted();
    void ToneEnded();

    std::deque<uint16_t> keys;   // typed ahead of the program
    bool inputClosed = false;    // no input can come any more: a wait for a key ends the program
    MousePointer pointer;

private:
    static constexpr uint64_t PresentEveryMs = 50;
    static constexpr uint64_t SoundBurstGapMs = 200;   // tones closer than this are one sound

    CellPlace PointerPlace() const;
    void DrawPointer();
    void DrawCursor();
    std::wstring EnlargeRequest() const;
    bool KeyQueued() const;
    void PumpWaiting();
    // One step of a wait that only input ends: a console that can bring none ends the program.
    void AwaitInput();

    ScreenCells shown{};   // what the console was last given, row by row
    std::array<bool, ScreenRows> shownValid{};
    CellPlace pointerDrawn;   // the cell the pointer covers on the console
    bool enlargeRequestShown = false;   // the console shows the request, not the screen
    uint64_t lastPresentMs = 0;
    bool soundEver = false;
    uint64_t lastSoundMs = 0;
};

template <class Done>
void HostConsole::PumpFor(int timeoutMs, Done done) {
    const uint64_t end = NowMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    for (uint64_t now = NowMs(); !done() && now < end; now = NowMs())
        Pump(static_cast<int>(std::min<uint64_t>(end - now, PollStepMs)));
}
