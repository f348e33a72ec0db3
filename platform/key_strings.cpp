// The strings that common terminals send for the keys the programs act on, recognised whatever
// TERM says. A terminal often runs under a TERM that does not describe it (PuTTY under "xterm",
// tmux under "xterm-256color"), and terminfo then lacks the very strings its keys send. Each
// string of this table is handed to ncurses with define_key, after what terminfo knows for TERM:
// where terminfo gives a string a meaning of its own, that meaning stays.
#include "platform/terminal.h"

#include <curses.h>

#include <iterator>

namespace {

constexpr int NoKey = -1;

constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Home = 0x4700, End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200, Del = 0x5300;
constexpr uint16_t CtrlUp = 0x8D00, CtrlDown = 0x9100, CtrlLeft = 0x7300, CtrlRight = 0x7400;
constexpr uint16_t CtrlHome = 0x7700, CtrlEnd = 0x7500, CtrlPgUp = 0x8400, CtrlPgDn = 0x7600;
constexpr uint16_t CtrlIns = 0x9200, CtrlDel = 0x9300;
constexpr uint16_t F(int n) { return static_cast<uint16_t>((0x3B + n - 1) << 8); }

// Shift with a movement key moves as the key alone does on the PC.
constexpr struct { const char* bytes; int pc; } keyStrings[] = {
    // Cursor keys: xterm's normal mode (a terminal that ignores keypad-transmit mode), SS3
    // (keypad-transmit mode), xterm's modifier forms (2 Shift, 5 Ctrl), rxvt's own.
    {"\x1b[A", Up}, {"\x1b[B", Down}, {"\x1b[C", Right}, {"\x1b[D", Left},
    {"\x1bOA", Up}, {"\x1bOB", Down}, {"\x1bOC", Right}, {"\x1bOD", Left},
    {"\x1b[1;2A", Up}, {"\x1b[1;2B", Down}, {"\x1b[1;2C", Right}, {"\x1b[1;2D", Left},
    {"\x1b[1;5A", CtrlUp}, {"\x1b[1;5B", CtrlDown}, {"\x1b[1;5C", CtrlRight}, {"\x1b[1;5D", CtrlLeft},
    {"\x1b[a", Up}, {"\x1b[b", Down}, {"\x1b[c", Right}, {"\x1b[d", Left},
    {"\x1bOa", CtrlUp}, {"\x1bOb", CtrlDown}, {"\x1bOc", CtrlRight}, {"\x1bOd", CtrlLeft},
    // Home and End: xterm (both modes), the VT220 Find and Select keys that PuTTY, tmux, screen
    // and the Linux console send for them, rxvt's ESC [ 7 ~ / 8 ~ with its $ (Shift) and ^ (Ctrl).
    {"\x1b[H", Home}, {"\x1b[F", End}, {"\x1bOH", Home}, {"\x1bOF", End},
    {"\x1b[1;2H", Home}, {"\x1b[1;2F", End}, {"\x1b[1;5H", CtrlHome}, {"\x1b[1;5F", CtrlEnd},
    {"\x1b[1~", Home}, {"\x1b[4~", End},
    {"\x1b[7~", Home}, {"\x1b[8~", End}, {"\x1b[7$", Home}, {"\x1b[8$", End},
    {"\x1b[7^", CtrlHome}, {"\x1b[8^", CtrlEnd},
    // The VT220 editing keys, with xterm's and rxvt's modifier forms.
    {"\x1b[2~", Ins}, {"\x1b[3~", Del}, {"\x1b[5~", PgUp}, {"\x1b[6~", PgDn},
    {"\x1b[2;2~", Ins}, {"\x1b[3;2~", Del}, {"\x1b[5;2~", PgUp}, {"\x1b[6;2~", PgDn},
    {"\x1b[2;5~", CtrlIns}, {"\x1b[3;5~", CtrlDel}, {"\x1b[5;5~", CtrlPgUp}, {"\x1b[6;5~", CtrlPgDn},
    {"\x1b[2$", Ins}, {"\x1b[3$", Del}, {"\x1b[5$", PgUp}, {"\x1b[6$", PgDn},
    {"\x1b[2^", CtrlIns}, {"\x1b[3^", CtrlDel}, {"\x1b[5^", CtrlPgUp}, {"\x1b[6^", CtrlPgDn},
    // Function keys: SS3 F1-F4 (xterm, tmux, screen, Windows Terminal), VT220 ESC [ n ~ (F1-F4
    // as PuTTY and rxvt send them), the Linux console's ESC [ [ A .. E for F1-F5.
    {"\x1bOP", F(1)}, {"\x1bOQ", F(2)}, {"\x1bOR", F(3)}, {"\x1bOS", F(4)},
    {"\x1b[11~", F(1)}, {"\x1b[12~", F(2)}, {"\x1b[13~", F(3)}, {"\x1b[14~", F(4)},
    {"\x1b[15~", F(5)}, {"\x1b[17~", F(6)}, {"\x1b[18~", F(7)}, {"\x1b[19~", F(8)},
    {"\x1b[20~", F(9)}, {"\x1b[21~", F(10)}, {"\x1b[23~", 0x8500}, {"\x1b[24~", 0x8600},
    {"\x1b[[A", F(1)}, {"\x1b[[B", F(2)}, {"\x1b[[C", F(3)}, {"\x1b[[D", F(4)}, {"\x1b[[E", F(5)},
    // The markers around a bracketed paste: what lies between them is typed text.
    {"\x1b[200~", NoKey}, {"\x1b[201~", NoKey},
};

// The codes ncurses returns for the strings of the table: above every code it gives the keys
// of a terminfo entry (KEY_MAX and the entry's extended keys after it), within its 16 bits.
constexpr int FirstCode = 0x6000;
constexpr int CodeCount = static_cast<int>(std::size(keyStrings));

}  // namespace

void DefineKeyStrings() {
    for (int i = 0; i < CodeCount; ++i)
        if (key_defined(keyStrings[i].bytes) == 0) define_key(keyStrings[i].bytes, FirstCode + i);
}

bool IsKeyStringCode(int cursesKey) {
    return cursesKey >= FirstCode && cursesKey < FirstCode + CodeCount;
}

int PcKeyOfKeyString(int cursesKey) { return keyStrings[cursesKey - FirstCode].pc; }

// A stock xterm sends Alt with a key as the key's character with its eighth bit set, which a
// UTF-8 terminal then encodes as U+00C0..U+00FF (Alt-P is U+00F0).
int PcKeyOfMetaCharacter(char32_t character) {
    return PcKeyFromTerminal(character - 0x80, false, true);
}

bool IsMetaCharacter(char32_t character) { return character >= 0xC0 && character <= 0xFF; }
