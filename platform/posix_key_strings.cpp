// The strings that common terminals send for the keys the programs act on, recognised whatever
// TERM says. A terminal often runs under a TERM that does not describe it (PuTTY under "xterm",
// tmux under "xterm-256color"), and terminfo then lacks the very strings its keys send. Each
// string of this table is handed to ncurses with define_key, after what terminfo knows for TERM:
// where terminfo gives a string a meaning of its own, that meaning stays.
#include "platform/posix_terminal.h"

#include <curses.h>

#include <iterator>

namespace {

constexpr int NoKey = -1;

constexpr uint16_t F(int n) { return FunctionKeyCode(n); }

// Shift with a movement key moves as the key alone does on the PC.
constexpr struct { const char* bytes; int pc; } keyStrings[] = {
    // Cursor keys: xterm's normal mode (a terminal that ignores keypad-transmit mode), SS3
    // (keypad-transmit mode), xterm's modifier forms (2 Shift, 5 Ctrl), rxvt's own.
    {"\x1b[A", KeyUp}, {"\x1b[B", KeyDown}, {"\x1b[C", KeyRight}, {"\x1b[D", KeyLeft},
    {"\x1bOA", KeyUp}, {"\x1bOB", KeyDown}, {"\x1bOC", KeyRight}, {"\x1bOD", KeyLeft},
    {"\x1b[1;2A", KeyUp}, {"\x1b[1;2B", KeyDown}, {"\x1b[1;2C", KeyRight}, {"\x1b[1;2D", KeyLeft},
    {"\x1b[1;5A", KeyCtrlUp}, {"\x1b[1;5B", KeyCtrlDown}, {"\x1b[1;5C", KeyCtrlRight}, {"\x1b[1;5D", KeyCtrlLeft},
    {"\x1b[a", KeyUp}, {"\x1b[b", KeyDown}, {"\x1b[c", KeyRight}, {"\x1b[d", KeyLeft},
    {"\x1bOa", KeyCtrlUp}, {"\x1bOb", KeyCtrlDown}, {"\x1bOc", KeyCtrlRight}, {"\x1bOd", KeyCtrlLeft},
    // Home and End: xterm (both modes), the VT220 Find and Select keys that PuTTY, tmux, screen
    // and the Linux console send for them, rxvt's ESC [ 7 ~ / 8 ~ with its $ (Shift) and ^ (Ctrl).
    {"\x1b[H", KeyHome}, {"\x1b[F", KeyEnd}, {"\x1bOH", KeyHome}, {"\x1bOF", KeyEnd},
    {"\x1b[1;2H", KeyHome}, {"\x1b[1;2F", KeyEnd}, {"\x1b[1;5H", KeyCtrlHome}, {"\x1b[1;5F", KeyCtrlEnd},
    {"\x1b[1~", KeyHome}, {"\x1b[4~", KeyEnd},
    {"\x1b[7~", KeyHome}, {"\x1b[8~", KeyEnd}, {"\x1b[7$", KeyHome}, {"\x1b[8$", KeyEnd},
    {"\x1b[7^", KeyCtrlHome}, {"\x1b[8^", KeyCtrlEnd},
    // The VT220 editing keys, with xterm's and rxvt's modifier forms.
    {"\x1b[2~", KeyIns}, {"\x1b[3~", KeyDel}, {"\x1b[5~", KeyPgUp}, {"\x1b[6~", KeyPgDn},
    {"\x1b[2;2~", KeyIns}, {"\x1b[3;2~", KeyDel}, {"\x1b[5;2~", KeyPgUp}, {"\x1b[6;2~", KeyPgDn},
    {"\x1b[2;5~", KeyCtrlIns}, {"\x1b[3;5~", KeyCtrlDel}, {"\x1b[5;5~", KeyCtrlPgUp}, {"\x1b[6;5~", KeyCtrlPgDn},
    {"\x1b[2$", KeyIns}, {"\x1b[3$", KeyDel}, {"\x1b[5$", KeyPgUp}, {"\x1b[6$", KeyPgDn},
    {"\x1b[2^", KeyCtrlIns}, {"\x1b[3^", KeyCtrlDel}, {"\x1b[5^", KeyCtrlPgUp}, {"\x1b[6^", KeyCtrlPgDn},
    // Function keys: SS3 F1-F4 (xterm, tmux, screen, Windows Terminal), VT220 ESC [ n ~ (F1-F4
    // as PuTTY and rxvt send them), the Linux console's ESC [ [ A .. E for F1-F5.
    {"\x1bOP", F(1)}, {"\x1bOQ", F(2)}, {"\x1bOR", F(3)}, {"\x1bOS", F(4)},
    {"\x1b[11~", F(1)}, {"\x1b[12~", F(2)}, {"\x1b[13~", F(3)}, {"\x1b[14~", F(4)},
    {"\x1b[15~", F(5)}, {"\x1b[17~", F(6)}, {"\x1b[18~", F(7)}, {"\x1b[19~", F(8)},
    {"\x1b[20~", F(9)}, {"\x1b[21~", F(10)}, {"\x1b[23~", KeyF11}, {"\x1b[24~", KeyF12},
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
