// scripted_console.h - a console that runs a program in-process: keys come from a script, the
// clock is virtual (a 20-second wait costs nothing), and the screen is kept at every request
// for a key so a test can look at it afterwards.
//
// Key scripts: plain text is typed as it stands (UTF-8; Cyrillic letters become MIK bytes),
// and names in angle brackets stand for other keys: <Enter> <Esc> <Tab> <Backspace> <Up>
// <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <CtrlLeft> <CtrlRight>
// <CtrlPgUp> <CtrlPgDn> <F1>..<F10> <CtrlA>..<CtrlZ> <AltA>..<AltZ> <Break> <MouseLeft>
// <MouseRight> <MouseBoth> <Lt> (a plain '<').
//
// The whole script is typed ahead: a key waits in the queue from the start. A test that must
// type while the program waits (a click during a highlight, the key only after it) adds keys
// from OnWait. Keys reach the program as the terminal's do, at the next look at the keyboard
// (a wait, a delay, a key test, long work presenting the screen): with the break check on, a
// <Break> among them ends the program then, not only when it is read.
#pragma once

#include "platform/console_kit.h"
#include "platform/platform.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The PC key codes of a script; an unknown name is a test error (throws std::invalid_argument).
std::vector<uint16_t> ParseKeyScript(std::string_view script);

class ScriptedConsole : public Console {
public:
    // Installs itself as the active console; the destructor goes back to the terminal.
    explicit ScriptedConsole(std::string_view script = "");
    ~ScriptedConsole() override;
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    void AddKeys(std::string_view script);
    void SetMousePresent(bool present) { mousePresent = present; }
    // A mouse button held down (a scripted click is let go at once): WaitForKey waits, asking
    // OnWait, until the test lets it go.
    void HoldButton(bool held) { buttonHeld = held; }

    // The screen as it was when the program last asked for a key (or at the last Present).
    const ScreenCells& ScreenAtLastRequest() const { return lastRequest; }
    // Every screen the program showed at a wait, in order, with the virtual time of each.
    struct Shot {
        uint64_t atMs;
        ScreenCells cells;
        CursorState cursor;
        bool pointerShown;
    };
    const std::vector<Shot>& Shots() const { return shots; }
    size_t KeysLeft() const { return keys.size(); }
    bool RanOutOfKeys() const { return ranOut; }
    int BellCount() const { return bells; }
    const std::vector<int>& Delays() const { return delays; }   // every DelayMs, in order
    // The screen when the i-th DelayMs (from 0) began.
    const ScreenCells& ScreenAtDelay(size_t i) const { return delayScreens.at(i); }
    // Called at every DelayMs with its length, before the clock moves on (a test can change
    // the world while the program pauses).
    void OnDelay(std::function<void(int ms)> hook) { delayHook = std::move(hook); }
    // Called when the program waits for input the queue does not hold (any key or button for
    // ReadInput, a keyboard key with no button held for WaitForKey), once the screen is
    // presented: the test may add keys or let the button go now, as a user while the program
    // waits. When it changes nothing, the program ends as when the script runs out.
    void OnWait(std::function<void()> hook) { waitHook = std::move(hook); }
    // Called whenever long work shows the screen (PresentIfDue), before the keys added since
    // the last look come: the test may move the clock on and type while the program works.
    void OnWork(std::function<void()> hook) { workHook = std::move(hook); }
    void AdvanceClock(uint64_t ms) { clock += ms; }
    // The mouse pointer as the program last showed, hid or shaped it.
    const MousePointer& Pointer() const { return pointer; }
    const std::vector<int>& Tones() const { return tones; }     // every SoundOn frequency
    uint64_t ClockMs() const { return clock; }

    void Present() override;
    void PresentIfDue() override;
    bool InputWaiting() override;
    uint16_t ReadInput() override;    // out of keys: the program ends with exit code -1
    bool KeyWaiting() override;
    void WaitForKey() override;       // no keyboard key left: the program ends with exit code -1
    bool ButtonHeld() override { return buttonHeld; }
    void ShowPointer() override { pointer.Show(); }
    void HidePointer() override { pointer.Hide(); }
    void ShapePointer(uint16_t screenMask, uint16_t cursorMask) override {
        pointer.screenMask = screenMask;
        pointer.cursorMask = cursorMask;
    }
    bool MousePresent() override { return mousePresent; }
    void DelayMs(int ms) override;
    uint64_t NowMs() override { return clock; }
    void Bell() override { ++bells; }
    void SoundOn(int hertz) override { tones.push_back(hertz); }
    void SoundOff() override {}
    void Restore() override { Present(); }
    // The exit steps, then ProgramEnded thrown for RunInProcess: the test process goes on.
    [[noreturn]] void EndProgram(const ProgramEnded& end) override;

private:
    // Until the queue holds a keyboard key and no button is held (or any input), asking the
    // test for more.
    void AwaitInput(bool keyboardOnly);
    // The keys added since the last look at the keyboard come to the program (CheckBreak).
    void Arrive();

    std::deque<uint16_t> keys;
    size_t notArrived = 0;   // the last keys of the queue, added since the last look
    ScreenCells lastRequest{};
    std::vector<Shot> shots;
    std::vector<int> delays, tones;
    std::vector<ScreenCells> delayScreens;
    std::function<void(int)> delayHook;
    std::function<void()> waitHook, workHook;
    MousePointer pointer;
    uint64_t clock = 0;
    int bells = 0;
    bool mousePresent = false;
    bool buttonHeld = false;
    bool ranOut = false;
};

// Row r (1-based) of a screen as UTF-8 text, trailing blanks kept; columns c1..c2 when given.
std::string ScreenText(const ScreenCells& cells, int row, int c1 = 1, int c2 = ScreenCols);
// The attribute of one cell.
uint8_t ScreenAttr(const ScreenCells& cells, int row, int col);
