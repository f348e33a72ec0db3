/*
 * Turns a key script into PC key codes and feeds them to a program through the Console interface.
 * The keys go into one queue, and a count marks those at its tail that no look at the keyboard has
 * met yet; a look passes that tail to CheckBreak. Reads and waits record the screen first, then
 * ask the test's hook while the queue holds nothing fitting, and end the program when the hook
 * changes nothing. The constructor registers the object as the console and the destructor
 * withdraws it, so it must outlive the run it serves.
 */
#include "scripted/scripted_console.h"
#include "platform/explain.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace {

// Built on the first call and kept. Names are matched exactly, case included: <enter> is unknown.
const std::map<std::string, uint16_t>& NamedKeys() {
    static const std::map<std::string, uint16_t> keys = [] {
        std::map<std::string, uint16_t> k = {
            {"Enter", KeyEnter}, {"Esc", KeyEsc}, {"Tab", KeyTab}, {"Backspace", KeyBackspace},
            {"Up", KeyUp}, {"Down", KeyDown}, {"Left", KeyLeft}, {"Right", KeyRight},
            {"Home", KeyHome}, {"End", KeyEnd}, {"PgUp", KeyPgUp}, {"PgDn", KeyPgDn},
            {"Ins", KeyIns}, {"Del", KeyDel}, {"CtrlLeft", KeyCtrlLeft}, {"CtrlRight", KeyCtrlRight},
            {"CtrlPgUp", KeyCtrlPgUp}, {"CtrlPgDn", KeyCtrlPgDn}, {"Break", KeyBreak},
            {"MouseLeft", ButtonLeft}, {"MouseRight", ButtonRight}, {"MouseBoth", ButtonBoth},
            {"Lt", static_cast<uint16_t>(PcKeyOfCharacter('<'))},
        };
        for (int f = 1; f <= 10; ++f) k["F" + std::to_string(f)] = FunctionKeyCode(f);
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            k[std::string("Ctrl") + letter] = CtrlLetterKey(letter);
            k[std::string("Alt") + letter] = AltLetterKey(letter);
        }
        return k;
    }();
    return keys;
}

// A typed character as the keyboard delivers it, by the same table as the consoles' keys.
uint16_t KeyOfCharacter(char32_t character) {
    if (MikByteOf(character) < 0) throw std::invalid_argument("a character MIK cannot hold in key script");
    const int code = PcKeyOfCharacter(character);
    if (code < 0) throw std::invalid_argument("a key script character the keyboard cannot type");
    return static_cast<uint16_t>(code);
}

}  // namespace

// In "n<CtrlK>D" the bracket opens at 1 and closes at 7, so the name is the 5 characters from 2,
// and reading goes on at 8. A '>' outside a name is typed as it stands.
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
        const Utf8Character c = DecodeUtf8(script.substr(i));
        if (!c.valid) throw std::invalid_argument("a key script that is no UTF-8");
        out.push_back(KeyOfCharacter(c.character));
        i += c.length;
    }
    return out;
}

// The script is parsed before the console is registered: a bad one throws here, and no pointer to
// a half-made object stays behind.
ScriptedConsole::ScriptedConsole(std::string_view script) {
    AddKeys(script);
    SetConsole(this);
}

ScriptedConsole::~ScriptedConsole() { SetConsole(nullptr); }

void ScriptedConsole::AddKeys(std::string_view script) {
    for (uint16_t k : ParseKeyScript(script)) {
        keys.push_back(k);
        ++notArrived;
    }
}

// With five keys queued and two of them new, CheckBreak starts at index 3. The count is cleared
// first, so the same keys are not new again if CheckBreak ends the program.
void ScriptedConsole::Arrive() {
    const size_t from = keys.size() - notArrived;
    notArrived = 0;
    CheckBreak(keys, from);
}

void ScriptedConsole::PresentIfDue() {
    if (workHook) workHook();
    Arrive();
}

void ScriptedConsole::Present() {
    lastRequest = Screen;
    shots.push_back({clock, Screen, Cursor, pointer.Shown()});
}

bool ScriptedConsole::InputWaiting() {
    Arrive();
    return !keys.empty();
}

bool ScriptedConsole::KeyWaiting() {
    Arrive();
    return std::any_of(keys.begin(), keys.end(), [](uint16_t k) { return !IsMouseButton(k); });
}

void ScriptedConsole::AwaitInput(bool keyboardOnly) {
    // Each a look at the keyboard.
    while (keyboardOnly ? !KeyWaiting() || buttonHeld : !InputWaiting()) {
        const size_t before = keys.size();
        const bool heldBefore = buttonHeld;
        if (waitHook) waitHook();
        // A hook that only moved the clock on counts as no change; looping again would never end.
        if (keys.size() == before && buttonHeld == heldBefore) {
            ranOut = true;
            ExitProgram(-1);
        }
    }
}

// The key stays in the queue, as do mouse buttons ahead of it; ReadInput takes them out.
void ScriptedConsole::WaitForKey() {
    Present();
    AwaitInput(true);
}

uint16_t ScriptedConsole::ReadInput() {
    Present();
    AwaitInput(false);
    uint16_t k = keys.front();
    keys.pop_front();
    return k;
}

void ScriptedConsole::EndProgram(const ProgramEnded& end) { throw AfterExitSteps(end); }

void ScriptedConsole::DelayMs(int ms) {
    Present();
    delays.push_back(ms);
    delayScreens.push_back(Screen);
    Arrive();   // what was typed before the delay; what the test types during it, below
    if (delayHook) delayHook(ms);
    // A negative length is recorded as given but adds nothing; cast to unsigned it would throw the
    // clock far off.
    clock += static_cast<uint64_t>(ms < 0 ? 0 : ms);
    Arrive();
}

// The row and c1 must lie on the screen; c2 may reach past its right edge and is cut there.
std::string ScreenText(const ScreenCells& cells, int row, int c1, int c2) {
    std::string mik;
    for (int c = c1; c <= c2 && c <= ScreenCols; ++c) mik += static_cast<char>(cells[row - 1][c - 1].ch);
    return MikGlyphsToUtf8(mik);
}

uint8_t ScreenAttr(const ScreenCells& cells, int row, int col) { return cells[row - 1][col - 1].attr; }
