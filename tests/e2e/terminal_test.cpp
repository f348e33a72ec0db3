// The terminal layer end to end: a real program (termprobe, on the platform alone) in a
// pseudo-terminal, its screen read back through a terminal emulator.
#include "tests/e2e/e2e_checks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

namespace {

PtyOptions Probe(std::vector<std::string> args = {}) {
    PtyOptions options;
    options.program = ProgramPath("termprobe");
    options.args = std::move(args);
    return options;
}

constexpr const char* ProbeTitle = "Проба на терминала";

// termprobe's whole screen is there: its last cell and its first row. (A repaint can reach
// the terminal in more than one piece.)
bool WaitForProbeScreen(PtySession& session) {
    return session.WaitForTextAt(25, 80, "Я") && session.WaitForText(ProbeTitle);
}

// The codes termprobe recorded, as its four-digit hex lines.
std::vector<std::string> RecordedKeys(const PtySession& session) {
    std::ifstream in(session.WorkDir() + "/keys.txt");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) keys.push_back(line);
    return keys;
}

TEST(TerminalScreen, GlyphsAndColoursAppearAsWritten) {
    const struct {
        const char* name;
        int row, col;
        const char* text;
        int attr;
    } cells[] = {
        {"Cyrillic, white on blue", 1, 1, ProbeTitle, 0x1F},
        {"MIK's double frame, yellow on red", 2, 1, "╔═══╗", 0x4E},
        {"PC glyphs of control bytes, light green", 3, 1, "♦▼⌂", 0x0A},
        {"blinking light red on blue", 4, 1, "Мига", 0x9C},
        {"the bottom-right corner cell", 25, 80, "Я", 0x70},
        {"a blank cell keeps the PC's grey on black", 10, 40, " ", 0x07},
    };
    // 16 colours, 8 colours with bold for bright, and the Linux console's own description.
    for (const char* term : {"xterm-256color", "xterm", "linux"}) {
        SCOPED_TRACE(std::string("TERM=") + term);
        PtyOptions options = Probe();
        options.term = term;
        PtySession session(options);
        ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
        for (const auto& c : cells) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(session.TextIsAt(c.row, c.col, c.text)) << session.Dump();
            EXPECT_EQ(session.PcAttrAt(c.row, c.col), c.attr);
        }
        EXPECT_TRUE(session.CellAt(4, 1).blink);
        EXPECT_FALSE(session.CellAt(1, 1).blink);
        EXPECT_FALSE(session.CursorVisible());   // the program hid it
    }
}

TEST(TerminalScreen, AnXtermShowsTheAlternateScreenAndReportsButtons) {
    PtySession session(Probe());
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    EXPECT_TRUE(session.AltScreen());
    EXPECT_NE(session.MouseMode(), 0);
}

TEST(TerminalKeyboard, TypedKeysArriveAsPcCodes) {
    PtySession session(Probe());
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    const struct {
        const char* name;
        const char* bytes;
        const char* code;
    } keys[] = {
        {"Up, keypad mode", "\x1bOA", "4800"},
        {"Up, normal mode", "\x1b[A", "4800"},
        {"Alt-P", "\x1bp", "1900"},
        {"Cyrillic и", "и", "00A8"},
        {"Ctrl-Left", "\x1b[1;5D", "7300"},
        {"Ctrl-PgDn", "\x1b[6;5~", "7600"},
        {"Enter", "\r", "1C0D"},
        {"Ctrl-C is a key", "\x03", "2E03"},
        {"Ctrl-Z is a key", "\x1a", "2C1A"},
        {"Esc alone", "\x1b", "011B"},
    };
    std::vector<std::string> expected;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        session.Type(k.bytes);
        expected.push_back(k.code);
        ASSERT_TRUE(session.WaitForText("клавиши: " + std::to_string(expected.size()) + " " + k.code))
            << session.Dump();
    }
    session.TypeKeys("<F10>");
    expected.push_back("4400");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), expected);
}

// A terminal's answers to queries (a background colour, a setting, a graphics reply) are
// dropped whole: no Esc from their ESC, no Alt-P from a DCS string's ESC P, no stray letters.
TEST(TerminalKeyboard, TerminalStringsAreNoKeys) {
    PtySession session(Probe());
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.Type("\x1b]11;rgb:0000/0000/aaaa\x07" "\x1bP1$r0m\x1b\\" "\x1b_Gi=1;OK\x1b\\");
    session.TypeKeys("a<F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"1E61", "4400"}));
}

TEST(TerminalKeyboard, KeysTypedDuringADelayStayQueued) {
    PtySession session(Probe({"--delay", "800"}));
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.TypeKeys("ab<Up>и<F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"1E61", "3062", "4800", "00A8", "4400"}));
}

TEST(TerminalKeyboard, KeysTypedDuringWorkStayQueuedAndTheScreenKeepsUp) {
    PtySession session(Probe({"--work", "1500"}));
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.TypeKeys("xy<F10>");
    // The work counter moves on screen while the program works, without waiting for a key.
    ASSERT_TRUE(session.WaitForText("работа ")) << session.Dump();
    const std::string first = session.RowText(23);
    EXPECT_TRUE(session.WaitUntil([&] { return session.RowText(23) != first; })) << session.Dump();
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"2D78", "1579", "4400"}));
}

TEST(TerminalScreen, ASmallWindowAsksToBeEnlargedUntilItIs) {
    PtyOptions options = Probe();
    options.rows = 20;
    options.cols = 60;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Увеличете прозореца до поне 80 x 25")) << session.Dump();
    EXPECT_FALSE(session.ScreenContains(ProbeTitle));
    session.TypeKeys("q");   // typed while the screen cannot be shown: kept for the program

    session.Resize(25, 80);
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    EXPECT_FALSE(session.ScreenContains("Увеличете"));
    EXPECT_EQ(session.PcAttrAt(2, 1), 0x4E);
    EXPECT_TRUE(session.TextIsAt(25, 80, "Я"));

    session.Resize(24, 80);
    ASSERT_TRUE(session.WaitForText("Увеличете прозореца")) << session.Dump();
    session.Resize(30, 100);   // larger than the screen: shown at the top-left corner
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    EXPECT_TRUE(session.TextIsAt(1, 1, ProbeTitle));
    EXPECT_TRUE(session.TextIsAt(25, 80, "Я"));

    session.TypeKeys("<F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"1071", "4400"}));
}

// Asked once each time it becomes too small, for at least the size it has.
TEST(TerminalScreen, ATerminalShrunkBelowTheScreenIsAskedToGrowOncePerShrink) {
    PtyOptions options = Probe();
    options.rows = 25;
    options.cols = 100;
    PtySession session(options);
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    EXPECT_TRUE(session.ResizeRequests().empty());
    using Sizes = std::vector<PtySession::Size>;

    session.Resize(24, 100);
    session.TypeKeys("q");   // typed while the program waits for the new size: kept
    ASSERT_TRUE(session.WaitForText("Увеличете прозореца до поне 80 x 25 (сега 100 x 24)")) << session.Dump();
    EXPECT_EQ(session.ResizeRequests(), (Sizes{{25, 100}}));
    session.Resize(22, 90);   // smaller still, not a new shrink
    ASSERT_TRUE(session.WaitForText("(сега 90 x 22)")) << session.Dump();
    EXPECT_EQ(session.ResizeRequests(), (Sizes{{25, 100}}));

    session.Resize(25, 100);
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.Resize(20, 120);
    ASSERT_TRUE(session.WaitForText("Увеличете прозореца до поне 80 x 25 (сега 120 x 20)")) << session.Dump();
    EXPECT_EQ(session.ResizeRequests(), (Sizes{{25, 100}, {25, 120}}));

    session.Resize(25, 80);
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.TypeKeys("<F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"1071", "4400"}));
}

// The Linux console has no alternate screen: the program's last screen stays, row 25 too, and
// the cursor goes below it in the default colours; on a terminal of 25 rows the screen scrolls
// up a row for it.
TEST(TerminalExit, WithoutAnAlternateScreenTheWholeLastScreenStays) {
    for (int rows : {25, 30}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        PtyOptions options = Probe();
        options.term = "linux";
        options.rows = rows;
        PtySession session(options);
        ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
        session.TypeKeys("<F10>");
        ExpectEndedAndRestored(session, 0);
        const int up = rows == 25 ? 1 : 0;
        EXPECT_TRUE(session.TextIsAt(2 - up, 1, "╔═══╗")) << session.Dump();
        EXPECT_EQ(session.PcAttrAt(2 - up, 1), 0x4E);
        EXPECT_TRUE(session.TextIsAt(25 - up, 80, "Я")) << session.Dump();
        EXPECT_EQ(session.PcAttrAt(25 - up, 80), 0x70);
        EXPECT_EQ(session.PcAttrAt(25 - up, 1), 0x07);
        const int below = 26 - up;
        EXPECT_EQ(session.RowText(below), std::string(80, ' '));
        if (up) {   // the row scrolled in (a row below the screen stays as drawn)
            for (int col : {1, 80}) {
                EXPECT_EQ(session.CellAt(below, col).fg, -1);
                EXPECT_EQ(session.CellAt(below, col).bg, -1);
            }
        }
        EXPECT_EQ(session.CursorRow(), below);
        EXPECT_EQ(session.CursorCol(), 1);
    }
}

TEST(TerminalExit, EveryWayOutRestoresTheTerminal) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* keys;
        int signal;
        int code;
    } ways[] = {
        {"F10, a normal end", {}, "<F10>", 0, 0},
        {"SIGTERM while waiting for a key", {}, "", SIGTERM, 143},
        {"SIGHUP, the terminal closed", {}, "", SIGHUP, 129},
        {"Ctrl-Break with the break check on", {}, "<Break>", 0, 255},
        {"Ctrl-Break while working", {"--work", "20000"}, "<Break>", 0, 255},
        {"SIGTERM while working", {"--work", "20000"}, "", SIGTERM, 143},
        {"SIGTERM during a delay", {"--delay", "20000"}, "", SIGTERM, 143},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        PtySession session(Probe(w.args));
        ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
        session.TypeKeys(w.keys);
        if (w.signal) session.Signal(w.signal);
        ExpectEndedAndRestored(session, w.code);
    }
}

TEST(TerminalKeyboard, CtrlBreakIsAKeyWithTheBreakCheckOff) {
    PtySession session(Probe({"--no-break-check"}));
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.TypeKeys("<Break>");
    ASSERT_TRUE(session.WaitForText("клавиши: 1 0000")) << session.Dump();
    session.TypeKeys("<F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"0000", "4400"}));
}

TEST(TerminalMouse, ButtonsArriveAsTheirCodes) {
    PtySession session(Probe());
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.TypeKeys("<MouseLeft><MouseRight><MouseBoth><F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"EF00", "EE00", "ED00", "4400"}));
}

// An xterm mouse movement report (SGR, code 35) at a 1-based cell.
std::string MovementTo(int row, int col) {
    return "\x1b[<35;" + std::to_string(col) + ";" + std::to_string(row) + "M";
}

// The pointer is drawn over the cell where the terminal reports the mouse, follows it, and
// leaves each cell as the program wrote it. The terminal reports every movement only while
// the pointer is shown, and no movement is a key.
TEST(TerminalMouse, ThePointerFollowsTheMouse) {
    PtySession session(Probe({"--pointer"}));
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    const auto mouseModeIs = [&](int mode) {
        return session.WaitUntil([&] { return session.MouseMode() == mode; });
    };
    EXPECT_TRUE(mouseModeIs(3));
    const auto pointerAt = [&](int row, int col) {
        return session.TextIsAt(row, col, "♦") && session.PcAttrAt(row, col) == 0x1C;
    };
    const struct Spot {
        const char* name;
        int row, col;
        const char* under;   // what the program wrote there
        int attr;
    } moves[] = {
        {"a blank cell", 10, 40, " ", 0x07},
        {"over the title", 1, 3, "о", 0x1F},
        {"over a PC glyph", 3, 2, "▼", 0x0A},
        {"the bottom-right corner", 25, 80, "Я", 0x70},
    };
    const auto asWritten = [&](const Spot& s) {
        return session.TextIsAt(s.row, s.col, s.under) && session.PcAttrAt(s.row, s.col) == s.attr;
    };
    for (size_t i = 0; i < std::size(moves); ++i) {
        const Spot& m = moves[i];
        SCOPED_TRACE(m.name);
        session.Type(MovementTo(m.row, m.col));
        const bool leftAsWritten = session.WaitUntil([&] {   // and the cell it left is back
            return pointerAt(m.row, m.col) && (i == 0 || asWritten(moves[i - 1]));
        });
        ASSERT_TRUE(leftAsWritten) << session.Dump();
    }
    EXPECT_TRUE(session.TextIsAt(1, 1, ProbeTitle));   // the corner cell scrolled nothing

    session.TypeKeys("<F4>");   // hidden: its cell as written, and the buttons alone reported
    ASSERT_TRUE(session.WaitForText("клавиши: 1 3E00")) << session.Dump();
    EXPECT_TRUE(session.WaitUntil([&] { return asWritten(moves[3]); })) << session.Dump();
    EXPECT_TRUE(mouseModeIs(1));
    session.TypeKeys("<F4>");   // shown again where the mouse was last reported
    ASSERT_TRUE(session.WaitForText("клавиши: 2 3E00")) << session.Dump();
    EXPECT_TRUE(session.WaitUntil([&] { return pointerAt(25, 80); })) << session.Dump();
    EXPECT_TRUE(mouseModeIs(3));
    session.Type(MovementTo(12, 12));
    EXPECT_TRUE(session.WaitUntil([&] { return pointerAt(12, 12) && asWritten(moves[3]); }))
        << session.Dump();

    session.TypeKeys("<F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"3E00", "3E00", "4400"}));
}

TEST(TerminalMouse, WithoutThePointerOnlyButtonsAreReported) {
    PtySession session(Probe());
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    EXPECT_EQ(session.MouseMode(), 1);
    session.Type(MovementTo(10, 40));
    session.TypeKeys("<F10>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_FALSE(session.ScreenContains("♦"));
    EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"4400"}));
}

TEST(TerminalSound, TheBellRingsOncePerBellAndOncePerAlarm) {
    PtySession session(Probe());
    ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
    session.TypeKeys("<F2>");
    ASSERT_TRUE(session.WaitForText("клавиши: 1 3C00")) << session.Dump();
    EXPECT_EQ(session.BellCount(), 1);
    session.TypeKeys("<F3>");   // three tones in a row, on a terminal without a speaker
    ASSERT_TRUE(session.WaitForText("клавиши: 2 3D00")) << session.Dump();
    EXPECT_EQ(session.BellCount(), 2);
    session.TypeKeys("<F10>");
    ExpectEndedAndRestored(session, 0);
}

TEST(TerminalType, AnUnsetOrUnknownTermFallsBackToXterm) {
    for (const char* term : {"", "no-such-terminal", "dumb"}) {
        SCOPED_TRACE(std::string("TERM=") + term);
        PtyOptions options = Probe();
        options.term = term;
        PtySession session(options);
        ASSERT_TRUE(WaitForProbeScreen(session)) << session.Dump();
        EXPECT_TRUE(session.TextIsAt(2, 1, "╔═══╗"));
        session.TypeKeys("<Up><F10>");
        ExpectEndedAndRestored(session, 0);
        EXPECT_EQ(RecordedKeys(session), (std::vector<std::string>{"4800", "4400"}));
    }
}

}  // namespace
