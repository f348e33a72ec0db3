// console_kit.h - what a console is made of, for whoever makes one: the consoles of the two
// systems (host_console.h) and the scripted console of the tests. The programs themselves call
// platform.h alone.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

// The system's console, on standard input and output: the terminal on Linux (posix_terminal.cpp),
// the Windows console on Windows (win_console.cpp). ActiveConsole starts it at the first use.
std::unique_ptr<Console> MakeTerminalConsole();

// Tests: install a console (nullptr goes back to the system's). Not owned.
void SetConsole(Console* console);

// Every console hands the keys that have just come from the keyboard here, keys[from] on:
// with the break check on, a Ctrl-Break among them ends the program (exit code 255) as it
// comes, during a delay or long work too; with it off it stays a key (KeyBreak). It takes the
// stopping Esc too (TakeStoppingEscape).
void CheckBreak(std::deque<uint16_t>& keys, size_t from);
// While an Esc may stop reading (StartStoppableReading), the first Esc among keys[from..], the
// keys that have just come, is taken out of the queue for that. A console whose keys do not
// all pass CheckBreak hands the others here.
void TakeStoppingEscape(std::deque<uint16_t>& keys, size_t from);

// The PC key code (scan code x 256 + character) of a typed character, as the key of the US
// layout that types it delivers it on either system: a shifted character has the scan code of
// its unshifted key, a Cyrillic letter (or any other character MIK holds above 0x7F) is its MIK
// byte with no scan code. -1 for a control character or a character MIK cannot hold.
int PcKeyOfCharacter(char32_t character);

// The mouse pointer as a PC mouse driver keeps it. It starts hidden; every hide needs a show
// before it shows again, and a show while it is shown counts for nothing, so nested
// hide-and-show pairs leave it as they found it. On the text screen it is the cell under it
// (character + attribute x 256) AND screenMask XOR cursorMask: a screenMask of 0 shows the
// character and attribute of cursorMask alone.
struct MousePointer {
    int showCount = -1;                                  // shown at 0
    uint16_t screenMask = 0x77FF, cursorMask = 0x7700;   // the drivers' default: colours inverted
    bool Shown() const { return showCount == 0; }
    void Show() { showCount = showCount < 0 ? showCount + 1 : 0; }
    void Hide() { --showCount; }
    Cell Over(Cell under) const {
        const int word = ((under.ch | under.attr << 8) & screenMask) ^ cursorMask;
        return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    }
};

// The exit steps: the console restored (the screen presented once), the swap files' names
// erased, every open file flushed and closed, the printer closed. Run once however often a
// failure inside them asks again.
void RunExitSteps();
// The exit steps, then `end` as it is to be told: the failed prints' lines, known once the exit
// steps have finished the prints, before its explanation.
ProgramEnded AfterExitSteps(const ProgramEnded& end);
// The end of a program that leaves the process: broken pipes ignored (a reader that went away
// must not cut the exit steps short: their writes fail instead), the exit steps, the explanation on
// standard error, the run-time error line and CR LF on standard output, the process exit.
[[noreturn]] void LeaveProcess(const ProgramEnded& end);
