// posix_terminal.h - the real terminal behind ActiveConsole (inside platform/ only): an ncursesw
// console that shows the video memory and reads the keyboard and the mouse in PC codes.
//
// Its input half works on whichever curses SCREEN is current, so tests can feed raw terminal
// bytes through a pipe into a SCREEN of their own and read back exactly what a program gets.
#pragma once

#include "platform/platform.h"
#include "platform/host_console.h"

#include <cstdint>
#include <deque>
#include <memory>

// The terminal console (MakeTerminalConsole), on standard input and output. TERM names the
// terminal; when it is unset, unknown to terminfo or cannot move the cursor, "xterm" is used
// instead; when not even that can be set up, the run ends with run-time error 152 (device not
// ready). The locale's character set is used when it is UTF-8, otherwise C.UTF-8: the screen is
// drawn in Unicode.

// Translation of terminal input to PC key codes (scan code x 256 + character).
// `cursesKey` is what ncursesw's wget_wch returned: a function key (isFunctionKey) or a
// character. `alt` is set when an ESC came right before it. Returns -1 for input to ignore.
int PcKeyFromTerminal(uint32_t cursesKey, bool isFunctionKey, bool alt);

// The key strings of common terminals beside terminfo's (posix_key_strings.cpp). DefineKeyStrings
// hands the current curses terminal those that terminfo leaves free for TERM; ncurses then
// returns a code of the table for them, which PcKeyOfKeyString turns into its PC code (-1 for
// a string that is no key).
void DefineKeyStrings();
bool IsKeyStringCode(int cursesKey);
int PcKeyOfKeyString(int cursesKey);
// Alt with a key in the 8-bit meta form: a character U+00C0..U+00FF stands for Alt and the
// character less 0x80 (-1 when that is no Alt key of the PC).
bool IsMetaCharacter(char32_t character);
int PcKeyOfMetaCharacter(char32_t character);

// Keys, mouse buttons and resizes from the current curses terminal, as PC codes.
class TerminalInput {
public:
    // Puts the current terminal's input in the modes the programs need: raw (Ctrl-C, Ctrl-S,
    // Ctrl-Q and Ctrl-Z are keys), no echo, CR kept, function keys decoded, 8-bit input, a short
    // ESC delay so that ESC + letter is Alt-letter, mouse button reports.
    void Start();
    // Reports of every mouse movement as well as of its buttons. Movements are never keys:
    // they only move MousePlace.
    void ReportMotion(bool on);
    bool MotionReported() const { return motion; }

    enum class Event { Nothing, Input, Resize };
    // Reads one key (or one mouse report) from the terminal, waiting at most `timeoutMs` for it
    // (-1: until it comes), and appends its PC codes to `keys`: none for input to ignore, two
    // for an Esc that turned out not to start an Alt key. Ctrl-\ is appended as KeyBreak.
    Event Read(int timeoutMs, std::deque<uint16_t>& keys);
    // A mouse button is down now, as far as the terminal has told.
    bool ButtonDown() const { return mouseButtons.Held() != 0; }
    // The cell where the terminal last reported the mouse (by a movement or a button), from
    // 0; row -1 before any report.
    using Place = CellPlace;
    Place MousePlace() const { return mousePlace; }

private:
    Event ReadAfterEscape(std::deque<uint16_t>& keys);
    bool SkipSequence();
    bool SkipTerminalString(int introducer, int first);
    void ReadHighByte(int lead, std::deque<uint16_t>& keys);
    enum class Utf8 { Character, Lone, Broken };
    Utf8 ReadUtf8(int lead, char32_t& character);
    void ReadMouse(std::deque<uint16_t>& keys);
    void TakeMouseReport(uint32_t report, std::deque<uint16_t>& keys);
    void AskForReports();

    MouseButtons mouseButtons;   // not "buttons": term.h takes that name
    bool motion = false;
    Place mousePlace;
};
