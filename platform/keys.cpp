// Terminal input in the PC's key codes (scan code x 256 + character), US keyboard layout.
// The terminal tells characters and function keys; the PC code adds the scan code of the key
// that types the character, since the programs compare whole codes (Alt-P is 0x1900, Ctrl-Q
// is 0x1011, Enter is 0x1C0D).
#include "platform/platform.h"

#include <curses.h>

#include <cstring>

namespace {

// Scan codes of the printable ASCII characters 0x20..0x7E: a shifted character has the scan
// code of its unshifted key.
constexpr uint8_t asciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,                                                                    //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,              // 0..9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                // :;<=>?@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,   // A..M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,   // N..Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                      // [\]^_`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,   // a..m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,   // n..z
    0x1A, 0x2B, 0x1B, 0x29,                                                  // {|}~
};

uint8_t ScanOf(char32_t ascii) { return asciiScan[ascii - 0x20]; }

// Control characters that are not Ctrl-letter on the PC: the terminal sends 0x08 for
// Backspace, 0x09 for Tab and CR for Enter, and Ctrl-\ stands for Ctrl-Break.
constexpr struct { uint8_t chr; uint16_t pc; } controlKeys[] = {
    {0x00, 0x0300}, {0x08, 0x0E08}, {0x09, 0x0F09}, {0x0A, 0x240A}, {0x0D, 0x1C0D},
    {0x1B, 0x011B}, {0x1C, KeyBreak}, {0x1D, 0x1B1D}, {0x1E, 0x071E}, {0x1F, 0x0C1F},
    {0x7F, 0x0E08},
};

constexpr struct { int curses; uint16_t pc; } cursesKeys[] = {
    {KEY_UP, 0x4800},     {KEY_DOWN, 0x5000},   {KEY_LEFT, 0x4B00},   {KEY_RIGHT, 0x4D00},
    {KEY_HOME, 0x4700},   {KEY_END, 0x4F00},    {KEY_PPAGE, 0x4900},  {KEY_NPAGE, 0x5100},
    {KEY_IC, 0x5200},     {KEY_DC, 0x5300},     {KEY_BACKSPACE, 0x0E08}, {KEY_ENTER, 0x1C0D},
    {KEY_BTAB, 0x0F00},   {KEY_F(11), 0x8500},  {KEY_F(12), 0x8600},
    // The keypad's corners, as terminals that tell them apart send them.
    {KEY_A1, 0x4700},     {KEY_A3, 0x4900},     {KEY_C1, 0x4F00},     {KEY_C3, 0x5100},
    // The VT220's Find and Select, which terminals send for Home and End (rxvt's entry names
    // them so).
    {KEY_FIND, 0x4700},   {KEY_SELECT, 0x4F00},
    // Shift with a movement key moves as the key alone does on the PC.
    {KEY_SR, 0x4800},     {KEY_SF, 0x5000},     {KEY_SLEFT, 0x4B00},  {KEY_SRIGHT, 0x4D00},
    {KEY_SHOME, 0x4700},  {KEY_SEND, 0x4F00},   {KEY_SPREVIOUS, 0x4900}, {KEY_SNEXT, 0x5100},
    {KEY_SIC, 0x5200},    {KEY_SDC, 0x5300},
};

// Ctrl with a movement key has no KEY_ constant: ncurses numbers these keys per terminal from
// its terminfo entry, and keyname() gives back the capability's name.
constexpr struct { const char* name; uint16_t pc; } namedKeys[] = {
    {"kLFT5", 0x7300}, {"kRIT5", 0x7400}, {"kPRV5", 0x8400}, {"kNXT5", 0x7600},
    {"kHOM5", 0x7700}, {"kEND5", 0x7500}, {"kUP5", 0x8D00},  {"kDN5", 0x9100},
    {"kIC5", 0x9200},  {"kDC5", 0x9300},
};

int FunctionKey(uint32_t cursesKey) {
    const int key = static_cast<int>(cursesKey);
    if (key >= KEY_F(1) && key <= KEY_F(10)) return (0x3B + key - KEY_F(1)) << 8;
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
    return (ScanOf(c + 0x40) << 8) | static_cast<int>(c);   // Ctrl-A..Ctrl-Z
}

// Alt with a letter or a digit: character 0 and the key's scan code (Alt-1..Alt-0 are 0x78..0x81
// on the PC, not the digits' own scan codes).
int AltKey(char32_t c) {
    if (c >= '1' && c <= '9') return (0x78 + static_cast<int>(c - '1')) << 8;
    if (c == '0') return 0x8100;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return ScanOf(c) << 8;
    return -1;
}

}  // namespace

int PcKeyFromTerminal(uint32_t cursesKey, bool isFunctionKey, bool alt) {
    if (isFunctionKey) return alt ? -1 : FunctionKey(cursesKey);
    const char32_t c = cursesKey;
    if (alt) return AltKey(c);
    if (c < 0x20 || c == 0x7F) return ControlKey(c);
    if (c < 0x7F) return (ScanOf(c) << 8) | static_cast<int>(c);
    // Anything else types its MIK character with no scan code; MIK's glyphs for the control
    // bytes are drawn only, never typed.
    const int mik = UnicodeToMik(c);
    return mik >= 0x80 ? mik : -1;
}
