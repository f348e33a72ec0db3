// Console input records in the PC's codes. A key record already carries the PC scan code of
// its key, so a typed character needs no table: the code is scan code x 256 + character. Keys
// that type nothing (function and movement keys) get the PC's extended codes by their virtual
// key, in each of the four shift states the PC tells apart.
#include "platform/win_console.h"

#include <algorithm>

namespace {

// Extended codes (the scan-code byte) by virtual key: alone (or with Shift, which the PC's
// movement keys ignore), with Shift, with Ctrl, with Alt. The programs name no Alt movement
// key and no shifted F11 or F12, so those stay bytes.
struct ExtendedKey {
    WORD virtualKey;
    uint8_t plain, shift, ctrl, alt;
};
constexpr uint8_t Scan(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr ExtendedKey extendedKeys[] = {
    {VK_UP, Scan(KeyUp), Scan(KeyUp), Scan(KeyCtrlUp), 0x98},
    {VK_DOWN, Scan(KeyDown), Scan(KeyDown), Scan(KeyCtrlDown), 0xA0},
    {VK_LEFT, Scan(KeyLeft), Scan(KeyLeft), Scan(KeyCtrlLeft), 0x9B},
    {VK_RIGHT, Scan(KeyRight), Scan(KeyRight), Scan(KeyCtrlRight), 0x9D},
    {VK_HOME, Scan(KeyHome), Scan(KeyHome), Scan(KeyCtrlHome), 0x97},
    {VK_END, Scan(KeyEnd), Scan(KeyEnd), Scan(KeyCtrlEnd), 0x9F},
    {VK_PRIOR, Scan(KeyPgUp), Scan(KeyPgUp), Scan(KeyCtrlPgUp), 0x99},
    {VK_NEXT, Scan(KeyPgDn), Scan(KeyPgDn), Scan(KeyCtrlPgDn), 0xA1},
    {VK_INSERT, Scan(KeyIns), Scan(KeyIns), Scan(KeyCtrlIns), 0xA2},
    {VK_DELETE, Scan(KeyDel), Scan(KeyDel), Scan(KeyCtrlDel), 0xA3},
    {VK_F11, Scan(KeyF11), 0x87, 0x89, 0x8B},
    {VK_F12, Scan(KeyF12), 0x88, 0x8A, 0x8C},
};

// Keys whose record may carry character 0 although the key types a control character.
constexpr struct { WORD virtualKey; uint16_t pc; } controlKeys[] = {
    {VK_ESCAPE, KeyEsc}, {VK_RETURN, KeyEnter}, {VK_TAB, KeyTab}, {VK_BACK, KeyBackspace},
};

bool IsModifierKey(WORD vk) {
    switch (vk) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_LSHIFT: case VK_RSHIFT:
    case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
        return true;
    default:
        return false;
    }
}

// The record's scan code, or the one the keyboard layout gives its virtual key when a console
// left it out.
int ScanOf(const KEY_EVENT_RECORD& key) {
    if (key.wVirtualScanCode != 0) return key.wVirtualScanCode & 0xFF;
    return static_cast<int>(MapVirtualKeyW(key.wVirtualKeyCode, MAPVK_VK_TO_VSC) & 0xFF);
}

int ExtendedCode(WORD vk, bool shift, bool ctrl, bool alt) {
    if (vk >= VK_F1 && vk <= VK_F10) {
        const int n = vk - VK_F1;
        return (alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + n;
    }
    for (const ExtendedKey& k : extendedKeys)
        if (k.virtualKey == vk) return alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
    return -1;
}

// Alt with a letter or a digit: character 0 and the key's scan code.
int AltCode(const KEY_EVENT_RECORD& key) {
    const WORD vk = key.wVirtualKeyCode;
    if (vk >= '0' && vk <= '9') return AltDigitKey(static_cast<char>(vk));
    if (vk >= 'A' && vk <= 'Z') return ScanOf(key) << 8;
    return -1;
}

// A record with character 0 that still stands for a character key.
int CodeWithoutCharacter(const KEY_EVENT_RECORD& key, bool ctrl) {
    const WORD vk = key.wVirtualKeyCode;
    for (const auto& k : controlKeys)
        if (k.virtualKey == vk) return k.pc;
    if (ctrl && vk >= 'A' && vk <= 'Z') return (ScanOf(key) << 8) | (vk - 'A' + 1);
    if (ctrl && vk == '2') return 0x0300;   // Ctrl-@, the PC's NUL key
    return -1;
}

}  // namespace

int PcKeyFromKeyEvent(const KEY_EVENT_RECORD& key) {
    const WORD vk = key.wVirtualKeyCode;
    // Ctrl-Break arrives through the control handler; its key record is not a second one.
    if (!key.bKeyDown || IsModifierKey(vk) || vk == VK_CANCEL) return -1;
    const DWORD state = key.dwControlKeyState;
    const bool shift = state & SHIFT_PRESSED;
    const bool ctrl = state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
    const bool alt = state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
    const char32_t c = key.uChar.UnicodeChar;
    if (const int extended = ExtendedCode(vk, shift, ctrl, alt); extended >= 0) return extended << 8;
    // Right Alt with Ctrl is AltGr, which types the characters of the layout's third level.
    if (alt && !ctrl) return AltCode(key);
    if (vk == VK_TAB && shift) return KeyShiftTab;
    if (c == 0) return CodeWithoutCharacter(key, ctrl);
    if (c < 0x80) return (ScanOf(key) << 8) | static_cast<int>(c);
    // Anything else types its MIK character with no scan code, as on the terminal.
    return PcKeyOfCharacter(c);
}

CHAR_INFO CharInfoOfCell(Cell cell) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(MikToUnicode(cell.ch));   // every glyph is in the BMP
    info.Attributes = cell.attr;
    return info;
}

void ConsoleMouse::Take(const MOUSE_EVENT_RECORD& report, std::deque<uint16_t>& keys) {
    place = {report.dwMousePosition.Y, report.dwMousePosition.X};
    if (report.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) return;
    const DWORD state = report.dwButtonState;
    const unsigned held = (state & FROM_LEFT_1ST_BUTTON_PRESSED ? MouseButtons::Left : 0)
                          | (state & RIGHTMOST_BUTTON_PRESSED ? MouseButtons::Right : 0);
    buttons.Take(held & ~buttons.Held(), held, keys);
}

ConsoleEvent TakeInputRecord(const INPUT_RECORD& record, ConsoleMouse& mouse, std::deque<uint16_t>& keys) {
    switch (record.EventType) {
    case KEY_EVENT: {
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        const int code = PcKeyFromKeyEvent(key);
        if (code < 0) return ConsoleEvent::Nothing;
        for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) keys.push_back(static_cast<uint16_t>(code));
        return ConsoleEvent::Input;
    }
    case MOUSE_EVENT:
        mouse.Take(record.Event.MouseEvent, keys);
        return ConsoleEvent::Input;
    case WINDOW_BUFFER_SIZE_EVENT:
        return ConsoleEvent::Resize;
    default:   // focus and menu records
        return ConsoleEvent::Nothing;
    }
}
