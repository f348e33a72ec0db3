// win_console.h - the Windows console behind ActiveConsole (inside platform/ and its tests
// only): console input records in PC codes, cells as the console's CHAR_INFO, and the console's
// control handler. The console itself (its own screen buffer) is in win_console.cpp, on the
// waits and the drawing both systems share (host_console.h).
#pragma once

#include "platform/platform.h"
#include "platform/host_console.h"

#include <windows.h>

#include <cstdint>
#include <deque>

// The PC key code of a key record (scan code x 256 + character), or -1 for a record that types
// nothing (a release, a modifier key alone). Extended keys carry their PC codes, Alt+letter is
// character 0 with the letter's scan code, Ctrl+letter is 1..26, Esc, Enter, Tab and Backspace
// come from the virtual key when the record's character is 0, and Cyrillic letters are their
// MIK bytes.
int PcKeyFromKeyEvent(const KEY_EVENT_RECORD& key);

// A cell as the console shows it: the MIK byte's glyph, the attribute byte as it is (the
// console's attribute is the PC's: bit 7 is a bright background).
CHAR_INFO CharInfoOfCell(Cell cell);

// The mouse as the console reports it: its buttons (MouseButtons) and its cell (row -1 before
// any report).
class ConsoleMouse {
public:
    void Take(const MOUSE_EVENT_RECORD& report, std::deque<uint16_t>& keys);
    bool ButtonDown() const { return buttons.Held() != 0; }
    using Place = CellPlace;
    Place Where() const { return place; }

private:
    MouseButtons buttons;
    Place place;
};

// What one input record means: keys and buttons appended to `keys`, or a new buffer size.
enum class ConsoleEvent { Nothing, Input, Resize };
ConsoleEvent TakeInputRecord(const INPUT_RECORD& record, ConsoleMouse& mouse,
                             std::deque<uint16_t>& keys);

// The console's control events, which arrive on a thread of their own. Ctrl-Break is noted for
// the main thread: with the break check on, the next CheckPendingSignal (or the console's next
// look at the keys) ends the program with 255; with it off, TakeControlKeys queues key code 0.
// Closing the console window (and logging off or shutting down) asks the main thread to take
// the exit steps and end with 129, as a hang-up does on a terminal. A Ctrl-C that arrives as an
// event (where the console does not let processed input be turned off) is the key Ctrl-C.
// Returns whether the handler must then wait for the main thread to end the process.
bool NoteControlEvent(DWORD event);
// The handler given to SetConsoleCtrlHandler: NoteControlEvent, then waits for the exit steps.
BOOL WINAPI OnConsoleControl(DWORD event);
// Main thread: the keys the handler queued since the last call.
void TakeControlKeys(std::deque<uint16_t>& keys);
// Forgets every event not yet taken (between in-process runs).
void ForgetControlEvents();
