// The strings that the terminals an office uses send for the keys of the viewer's key table,
// whatever TERM says, and the terminal strings (answers to queries, pastes) that are no keys.
#include "tests/platform/posix_pipe_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Home = 0x4700, End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200, Del = 0x5300;
constexpr uint16_t CtrlLeft = 0x7300, CtrlRight = 0x7400, CtrlPgUp = 0x8400, CtrlPgDn = 0x7600;
constexpr uint16_t AltP = 0x1900, AltR = 0x1300, AltF = 0x2100;
constexpr uint16_t KeyA = 0x1E61;
uint16_t F(int n) { return static_cast<uint16_t>((0x3B + n - 1) << 8); }

// Under which TERM a terminal sends a string: ncurses asks for keypad-transmit mode, and
// whether that switches the cursor keys to ESC O x depends on the entry's request.
enum class Under { Both, XtermEntry, OwnEntry };

struct SentKey {
    std::string key;
    std::string bytes;
    uint16_t code;
    Under under = Under::Both;
};
using Keys = std::vector<SentKey>;

Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Keys CursorKeys(const std::string& introducer, Under under = Under::Both) {
    return {{"Up", introducer + "A", Up, under},
            {"Down", introducer + "B", Down, under},
            {"Right", introducer + "C", Right, under},
            {"Left", introducer + "D", Left, under}};
}
Keys HomeEnd(const std::string& home, const std::string& end) {
    return {{"Home", home, Home}, {"End", end, End}};
}
const Keys vt220EditKeys = {{"Ins", "\x1b[2~", Ins}, {"Del", "\x1b[3~", Del},
                            {"PgUp", "\x1b[5~", PgUp}, {"PgDn", "\x1b[6~", PgDn}};
const Keys ss3F1ToF4 = {{"F1", "\x1bOP", F(1)}, {"F2", "\x1bOQ", F(2)},
                        {"F3", "\x1bOR", F(3)}, {"F4", "\x1bOS", F(4)}};
const Keys vt220F1ToF4 = {{"F1", "\x1b[11~", F(1)}, {"F2", "\x1b[12~", F(2)},
                          {"F3", "\x1b[13~", F(3)}, {"F4", "\x1b[14~", F(4)}};
const Keys vt220F5ToF10 = {{"F5", "\x1b[15~", F(5)}, {"F6", "\x1b[17~", F(6)},
                           {"F7", "\x1b[18~", F(7)}, {"F8", "\x1b[19~", F(8)},
                           {"F9", "\x1b[20~", F(9)}, {"F10", "\x1b[21~", F(10)}};
const Keys xtermCtrlKeys = {{"Ctrl-Left", "\x1b[1;5D", CtrlLeft}, {"Ctrl-Right", "\x1b[1;5C", CtrlRight},
                            {"Ctrl-PgUp", "\x1b[5;5~", CtrlPgUp}, {"Ctrl-PgDn", "\x1b[6;5~", CtrlPgDn}};
// Alt with a letter: ESC first, or the 8-bit meta form (the letter + 0x80, in UTF-8).
const Keys altKeys = {{"Alt-P, ESC first", "\x1bp", AltP},
                      {"Alt-R, ESC first", "\x1br", AltR},
                      {"Alt-F, ESC first", "\x1b" "f", AltF},
                      {"Alt-P, 8-bit meta U+00F0", "\xc3\xb0", AltP},
                      {"Alt-R, 8-bit meta U+00F2", "\xc3\xb2", AltR},
                      {"Alt-F, 8-bit meta U+00E6", "\xc3\xa6", AltF},
                      {"Alt-Shift-P, 8-bit meta U+00D0", "\xc3\x90", AltP}};

struct Terminal {
    const char* name;
    const char* ownTerm;
    Keys keys;
};

// PuTTY and the Linux console send Ctrl with an arrow as the arrow alone: Ctrl-A and Ctrl-F
// of the key table serve there.
const std::vector<Terminal>& Terminals() {
    static const std::vector<Terminal> terminals = {
        {"xterm", "xterm",
         CursorKeys("\x1bO") + CursorKeys("\x1b[") + HomeEnd("\x1bOH", "\x1bOF")
             + HomeEnd("\x1b[H", "\x1b[F") + vt220EditKeys + ss3F1ToF4 + vt220F5ToF10
             + xtermCtrlKeys + altKeys},
        {"PuTTY", "putty",
         CursorKeys("\x1bO") + CursorKeys("\x1b[") + HomeEnd("\x1b[1~", "\x1b[4~") + vt220EditKeys
             + vt220F1ToF4 + vt220F5ToF10 + altKeys},
        {"the Linux console", "linux",
         CursorKeys("\x1b[") + CursorKeys("\x1bO") + HomeEnd("\x1b[1~", "\x1b[4~") + vt220EditKeys
             + Keys{{"F1", "\x1b[[A", F(1)}, {"F2", "\x1b[[B", F(2)}, {"F3", "\x1b[[C", F(3)},
                    {"F4", "\x1b[[D", F(4)}, {"F5", "\x1b[[E", F(5)}}
             + Keys(vt220F5ToF10.begin() + 1, vt220F5ToF10.end()) + altKeys},
        // rxvt's entry calls ESC O A Ctrl-Shift-Up; it asks for no cursor-key mode of its own.
        {"rxvt", "rxvt",
         CursorKeys("\x1b[") + CursorKeys("\x1bO", Under::XtermEntry) + HomeEnd("\x1b[7~", "\x1b[8~")
             + vt220EditKeys + vt220F1ToF4 + vt220F5ToF10
             + Keys{{"Ctrl-Left", "\x1bOd", CtrlLeft}, {"Ctrl-Right", "\x1bOc", CtrlRight},
                    {"Ctrl-PgUp", "\x1b[5^", CtrlPgUp}, {"Ctrl-PgDn", "\x1b[6^", CtrlPgDn}}
             + altKeys},
        {"tmux", "tmux-256color",
         CursorKeys("\x1bO") + CursorKeys("\x1b[") + HomeEnd("\x1b[1~", "\x1b[4~") + vt220EditKeys
             + ss3F1ToF4 + vt220F5ToF10 + xtermCtrlKeys + altKeys},
        // screen passes Ctrl with an arrow on as the terminal around it sends it.
        {"screen", "screen",
         CursorKeys("\x1bO") + CursorKeys("\x1b[") + HomeEnd("\x1b[1~", "\x1b[4~") + vt220EditKeys
             + ss3F1ToF4 + vt220F5ToF10 + xtermCtrlKeys + altKeys},
        {"Windows Terminal over ssh", "ms-terminal",
         CursorKeys("\x1bO") + CursorKeys("\x1b[") + HomeEnd("\x1bOH", "\x1bOF")
             + HomeEnd("\x1b[H", "\x1b[F") + vt220EditKeys + ss3F1ToF4 + vt220F5ToF10
             + xtermCtrlKeys + altKeys},
    };
    return terminals;
}

TEST(TerminalKeyStrings, EveryTerminalsKeysHaveTheirPcCodesUnderAnyTerm) {
    for (const Terminal& terminal : Terminals()) {
        for (const char* term : {"xterm-256color", terminal.ownTerm}) {
            SCOPED_TRACE(std::string(terminal.name) + " under TERM=" + term);
            const bool ownEntry = std::string(term) == terminal.ownTerm;
            PipeTerminal pipe(term);
            for (const SentKey& k : terminal.keys) {
                if ((k.under == Under::XtermEntry && ownEntry) || (k.under == Under::OwnEntry && !ownEntry))
                    continue;
                SCOPED_TRACE(k.key);
                // A letter after it: the string was taken whole, not in part.
                EXPECT_EQ(pipe.KeysOf(k.bytes + "a"), (std::vector<uint16_t>{k.code, KeyA}));
            }
        }
    }
}

// rxvt's entry names ESC [ 1 ~ and ESC [ 4 ~ the VT220's Find and Select: what tmux, screen,
// PuTTY and the Linux console send for Home and End when reached under TERM=rxvt.
TEST(TerminalKeyStrings, FindAndSelectAreHomeAndEnd) {
    PipeTerminal pipe("rxvt");
    EXPECT_EQ(pipe.KeysOf("\x1b[1~"), std::vector<uint16_t>{Home});
    EXPECT_EQ(pipe.KeysOf("\x1b[4~"), std::vector<uint16_t>{End});
}

TEST(TerminalKeyStrings, TheEighthBitIsAltButCyrillicStaysLetters) {
    PipeTerminal pipe;
    const struct {
        const char* name;
        std::string bytes;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"Alt-P as a byte of its own (an xterm not in UTF-8)", "\xf0", {AltP}},
        {"Alt-R as a byte of its own", "\xf2", {AltR}},
        {"Alt-F as a byte of its own", "\xe6", {AltF}},
        {"Alt-@: no Alt key on the PC", "\xc3\x80", {}},
        {"Alt-Backspace (U+00FF): no key of the table", "\xc3\xbf", {}},
        {"Cyrillic и", "\xd0\xb8", {0x00A8}},
        {"Cyrillic Я", "\xd0\xaf", {0x009F}},
        {"Alt-P between Cyrillic letters", "и\xc3\xb0я", {0x00A8, AltP, 0x00BF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pipe.KeysOf(c.bytes), c.codes);
    }
}

// What terminals send in answer to queries, or a paste carries: dropped whole, with whatever
// terminator, also when it comes in pieces; the key after it arrives.
TEST(TerminalKeyStrings, TerminalStringsYieldNoKey) {
    const struct {
        const char* name;
        std::vector<std::string> parts;
    } cases[] = {
        {"OSC ended by BEL", {"\x1b]0;Заглавие\x07" "a"}},
        {"OSC ended by ST", {"\x1b]11;rgb:0000/0000/aaaa\x1b\\a"}},
        {"OSC in pieces", {"\x1b]11;rgb:00", "00/0000/aaaa", "\x07" "a"}},
        {"OSC with ST split between its bytes", {"\x1b]10;rgb:ffff/ffff/ffff\x1b", "\\a"}},
        {"OSC with an ESC of its own", {"\x1b]2;x\x1bq\x07" "a"}},
        {"DCS ended by ST", {"\x1bP1$r0m\x1b\\a"}},
        {"DCS in pieces", {"\x1bP>|XTerm(3", "79)", "\x1b\\a"}},
        {"DCS: BEL does not end it", {"\x1bPab\x07" "cd\x1b\\a"}},
        {"APC ended by ST", {"\x1b_Gi=1;OK\x1b\\a"}},
        {"APC in pieces", {"\x1b_Gi=31;", "OK\x1b", "\\a"}},
        {"PM ended by ST", {"\x1b^private\x1b\\a"}},
        {"PM in pieces", {"\x1b^pri", "vate\x1b\\a"}},
        {"SOS ended by ST", {"\x1bXstart of string\x1b\\a"}},
        {"SOS in pieces", {"\x1bXst", "art\x1b\\", "a"}},
        {"bracketed paste markers", {"\x1b[200~", "a\x1b[201~"}},
    };
    PipeTerminal pipe;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pipe.KeysOfParts(c.parts, 20), std::vector<uint16_t>{KeyA});
    }
}

TEST(TerminalKeyStrings, AStringCutShortEndsAndWhatFollowsIsKeys) {
    PipeTerminal pipe;
    {
        SCOPED_TRACE("a pause longer than 100 ms");
        EXPECT_EQ(pipe.KeysOfParts({"\x1b]0;no end", "a"}, 200), std::vector<uint16_t>{KeyA});
    }
    {
        SCOPED_TRACE("longer than 4096 bytes");
        EXPECT_EQ(pipe.KeysOf("\x1bP" + std::string(4096, 'q') + "a"), std::vector<uint16_t>{KeyA});
    }
    {
        SCOPED_TRACE("4096 bytes with its terminator");
        EXPECT_EQ(pipe.KeysOf("\x1b_" + std::string(4093, 'q') + "\x07\x1b\\a"), std::vector<uint16_t>{KeyA});
    }
}

// ESC P, ESC ], ESC _, ESC ^ and ESC X are also Alt keys from a terminal that sends ESC first:
// typed, the pair comes alone.
TEST(TerminalKeyStrings, AStringIntroducerAloneIsAnAltKey) {
    PipeTerminal pipe;
    const struct {
        const char* name;
        std::vector<std::string> parts;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"ESC P alone is Alt-P", {"\x1bP"}, {AltP}},
        {"ESC P, then 1 50 ms later", {"\x1bP", "1"}, {AltP, 0x0231}},
        {"ESC X alone is Alt-X", {"\x1bX"}, {0x2D00}},
        {"ESC ] alone: Esc and ]", {"\x1b]", "a"}, {0x011B, 0x1B5D, KeyA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pipe.KeysOfParts(c.parts, 50), c.codes);
    }
}

}  // namespace
