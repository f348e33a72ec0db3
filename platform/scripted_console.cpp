/*
 * Stands in for the keyboard, screen and clock, so a program can run from a written key script.
 * The script is parsed into PC key words that wait in a queue; each read or wait first records the
 * screen and then looks at the queue. When the queue has nothing suitable, a hook may add more,
 * and if it adds none the program ends. Delays take no real time: they only advance a counter that
 * stamps the recorded screens.
 */
#include "platform/scripted_console.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace {

// PC scan codes of the letters A..Z and the digits 1..9, 0.
constexpr uint8_t letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

const std::map<std::string, uint16_t>& NamedKeys() {
    static const std::map<std::string, uint16_t> keys = [] {
        // Each word holds the scan code in the high byte and the character in the low byte, which
        // is 0 for keys that type none. Lt is there because a bare < opens a key name.
        std::map<std::string, uint16_t> k = {
            {"Enter", 0x1C0D}, {"Esc", 0x011B}, {"Tab", 0x0F09}, {"Backspace", 0x0E08},
            {"Up", 0x4800}, {"Down", 0x5000}, {"Left", 0x4B00}, {"Right", 0x4D00},
            {"Home", 0x4700}, {"End", 0x4F00}, {"PgUp", 0x4900}, {"PgDn", 0x5100},
            {"Ins", 0x5200}, {"Del", 0x5300}, {"CtrlLeft", 0x7300}, {"CtrlRight", 0x7400},
            {"CtrlPgUp", 0x8400}, {"CtrlPgDn", 0x7600}, {"Break", KeyBreak},
            {"MouseLeft", ButtonLeft}, {"MouseRight", ButtonRight}, {"MouseBoth", ButtonBoth},
            {"Lt", 0x333C},
        };
        // F1 becomes 0x3B00 and F10 becomes 0x4400.
        for (int f = 1; f <= 10; ++f) k["F" + std::to_string(f)] = static_cast<uint16_t>((0x3A + f) << 8);
        for (int c = 0; c < 26; ++c) {
            std::string letter(1, static_cast<char>('A' + c));
            // The low byte is the control character: CtrlC gives 0x2E03, while AltC gives 0x2E00.
            k["Ctrl" + letter] = static_cast<uint16_t>((letterScan[c] << 8) | (c + 1));
            k["Alt" + letter] = static_cast<uint16_t>(letterScan[c] << 8);
        }
        return k;
    }();
    return keys;
}

// A typed character as the keyboard delivers it, by the same table as the terminal's keys.
uint16_t KeyOfCharacter(std::string_view utf8Character) {
    std::string mik = Utf8ToMik(utf8Character);
    if (mik.empty()) throw std::invalid_argument("a character MIK cannot hold in key script");
    char32_t cp = MikToUnicode(static_cast<uint8_t>(mik[0]));
    // Below 0x80 the byte itself is the character passed on, whatever MikToUnicode gives for it.
    if (static_cast<uint8_t>(mik[0]) < 0x80) cp = static_cast<uint8_t>(mik[0]);
    int code = PcKeyFromTerminal(cp, false, false);
    if (code < 0) throw std::invalid_argument("a key script character the keyboard cannot type");
    return static_cast<uint16_t>(code);
}

}  // namespace

std::vector<uint16_t> ParseKeyScript(std::string_view script) {
    std::vector<uint16_t> out;
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] == '<') {
            size_t end = script.find('>', i);
            if (end == std::string_view::npos) throw std::invalid_argument("unclosed < in key script");
            std::string name(script.substr(i + 1, end - i - 1));
            auto it = NamedKeys().find(name);
            if (it == NamedKeys().end()) throw std::invalid_argument("unknown key <" + name + ">");
            out.push_back(it->second);
            i = end + 1;
            continue;
        }
        // One UTF-8 character, typed as its MIK byte.
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(script[i]);
        if ((c & 0xE0) == 0xC0) len = 2;
        else if ((c & 0xF0) == 0xE0) len = 3;
        else if ((c & 0xF8) == 0xF0) len = 4;
        // A sequence cut short by the end of the script is passed as it is; i then runs past the
        // end, which also stops the loop.
        out.push_back(KeyOfCharacter(script.substr(i, len)));
        i += len;
    }
    return out;
}

ScriptedConsole::ScriptedConsole(std::string_view script) {
    AddKeys(script);
    SetConsole(this);
}

ScriptedConsole::~ScriptedConsole() { SetConsole(nullptr); }

void ScriptedConsole::AddKeys(std::string_view script) {
    // The whole script is parsed before the first push, so one that throws leaves the queue
    // unchanged.
    for (uint16_t k : ParseKeyScript(script)) keys.push_back(k);
}

void ScriptedConsole::Present() {
    lastRequest = Screen;
    shots.push_back({clock, Screen, Cursor, pointer.Shown()});
}

bool ScriptedConsole::InputWaiting() { return !keys.empty(); }

bool ScriptedConsole::KeyWaiting() {
    return std::any_of(keys.begin(), keys.end(), [](uint16_t k) { return !IsMouseButton(k); });
}

void ScriptedConsole::AwaitInput(bool keyboardOnly) {
    while (keyboardOnly ? !KeyWaiting() : !InputWaiting()) {
        const size_t before = keys.size();
        if (waitHook) waitHook();
        // Any growth counts as progress, even a mouse button while a key is awaited; the loop then
        // asks the hook again.
        if (keys.size() == before) {
            ranOut = true;
            ExitProgram(-1);
        }
    }
}

void ScriptedConsole::WaitForKey() {
    // The key stays queued for ReadInput, behind any mouse buttons that came before it.
    Present();
    AwaitInput(true);
}

uint16_t ScriptedConsole::ReadInput() {
    Present();
    AwaitInput(false);
    uint16_t k = keys.front();
    keys.pop_front();
    // With the break check off, Break is returned like any other key.
    if (k == KeyBreak && BreakCheckOn()) ExitProgram(255);
    return k;
}

void ScriptedConsole::DelayMs(int ms) {
    Present();
    delays.push_back(ms);
    delayScreens.push_back(Screen);
    // The hook still sees the time before the delay. From clock 100, a delay of 50 records its
    // screen at 100 and ends at 150; a negative delay is logged but adds nothing.
    if (delayHook) delayHook(ms);
    clock += static_cast<uint64_t>(ms < 0 ? 0 : ms);
}

// Rows and columns count from 1. Only the right edge is clamped, so row and c1 must be on the
// screen; c1 beyond c2 gives an empty text.
std::string ScreenText(const ScreenCells& cells, int row, int c1, int c2) {
    std::string mik;
    for (int c = c1; c <= c2 && c <= ScreenCols; ++c) mik += static_cast<char>(cells[row - 1][c - 1].ch);
    return MikGlyphsToUtf8(mik);
}

uint8_t ScreenAttr(const ScreenCells& cells, int row, int col) { return cells[row - 1][col - 1].attr; }
