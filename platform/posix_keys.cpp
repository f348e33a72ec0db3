// Terminal input in the PC's key codes (scan code x 256 + character), US keyboard layout.
// The terminal tells characters and function keys; the PC code adds the scan code of the key
// that types the character (PcKeyOfCharacter), since the programs compare whole codes (Alt-P
// is 0x1900, Ctrl-Q is 0x1011, Enter is 0x1C0D).
#include "platform/console_kit.h"
#include "platform/posix_terminal.h"

#include <curses.h>

#include <cstring>

namespace {

// Control characters that are not Ctrl-letter on the PC: the terminal sends 0x08 for
// Backspace, 0x09 for Tab and CR for Enter, and Ctrl-\ stands for Ctrl-Break.
constexpr struct { uint8_t chr; uint16_t pc; } controlKeys[] = {
    {0x00, 0x0300}, {0x08, KeyBackspace}, {0x09, KeyTab}, {0x0A, 0x240A}, {0x0D, KeyEnter},
    {0x1B, KeyEsc}, {0x1C, KeyBreak}, {0x1D, 0x1B1D}, {0x1E, 0x071E}, {0x1F, 0x0C1F},
    {0x7F, KeyBackspace},
};

constexpr struct { int curses; uint16_t pc; } cursesKeys[] = {
    {KEY_UP, KeyUp},      {KEY_DOWN, KeyDown},  {KEY_LEFT, KeyLeft},  {KEY_RIGHT, KeyRight},
    {KEY_HOME, KeyHome},  {KEY_END, KeyEnd},    {KEY_PPAGE, KeyPgUp}, {KEY_NPAGE, KeyPgDn},
    {KEY_IC, KeyIns},     {KEY_DC, KeyDel},     {KEY_BACKSPACE, KeyBackspace}, {KEY_ENTER, KeyEnter},
    {KEY_BTAB, KeyShiftTab}, {KEY_F(11), KeyF11}, {KEY_F(12), KeyF12},
    // The keypad's corners, as terminals that tell them apart send them.
    {KEY_A1, KeyHome},    {KEY_A3, KeyPgUp},    {KEY_C1, KeyEnd},     {KEY_C3, KeyPgDn},
    // The VT220's Find and Select, which terminals send for Home and End (rxvt's entry names
    // them so).
    {KEY_FIND, KeyHome},  {KEY_SELECT, KeyEnd},
    // Shift with a movement key moves as the key alone does on the PC.
    {KEY_SR, KeyUp},      {KEY_SF, KeyDown},    {KEY_SLEFT, KeyLeft}, {KEY_SRIGHT, KeyRight},
    {KEY_SHOME, KeyHome}, {KEY_SEND, KeyEnd},   {KEY_SPREVIOUS, KeyPgUp}, {KEY_SNEXT, KeyPgDn},
    {KEY_SIC, KeyIns},    {KEY_SDC, KeyDel},
};

// Ctrl with a movement key has no KEY_ constant: ncurses numbers these keys per terminal from
// its terminfo entry, and keyname() gives back the capability's name.
constexpr struct { const char* name; uint16_t pc; } namedKeys[] = {
    {"kLFT5", KeyCtrlLeft}, {"kRIT5", KeyCtrlRight}, {"kPRV5", KeyCtrlPgUp}, {"kNXT5", KeyCtrlPgDn},
    {"kHOM5", KeyCtrlHome}, {"kEND5", KeyCtrlEnd},   {"kUP5", KeyCtrlUp},    {"kDN5", KeyCtrlDown},
    {"kIC5", KeyCtrlIns},   {"kDC5", KeyCtrlDel},
};

int FunctionKey(uint32_t cursesKey) {
    const int key = static_cast<int>(cursesKey);
    if (key >= KEY_F(1) && key <= KEY_F(10)) return FunctionKeyCode(key - KEY_F(1) + 1);
    for (const auto& k : cursesKeys)
        if (k.curses == key) return k.pc;
    if (const char* name = keyname(key))
        for (const auto& k : namedKeys)
            if (std::strcmp(k.name, name) == 0) return k.pc;
    return -1;
}

int ControlKey(char32_t c) {
    for (const auto& k : controlKeys)
        if (k.chr == c) return k.pc;
    return CtrlLetterKey(static_cast<char>('A' + c - 1));   // Ctrl-A..Ctrl-Z
}

// Alt with a letter or a digit: character 0 and the key's scan code.
int AltKey(char32_t c) {
    if (c >= '0' && c <= '9') return AltDigitKey(static_cast<char>(c));
    if (c >= 'a' && c <= 'z') return AltLetterKey(static_cast<char>(c - 'a' + 'A'));
    if (c >= 'A' && c <= 'Z') return AltLetterKey(static_cast<char>(c));
    return -1;
}

}  // namespace

int PcKeyFromTerminal(uint32_t cursesKey, bool isFunctionKey, bool alt) {
    if (isFunctionKey) return alt ? -1 : FunctionKey(cursesKey);
    const char32_t c = cursesKey;
    if (alt) return AltKey(c);
    if (c < 0x20 || c == 0x7F) return ControlKey(c);
    return PcKeyOfCharacter(c);
}
