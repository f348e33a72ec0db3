// Keys, buttons, delays and tones through the console.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(Keyboard, ReadKeyCodeDropsMouseButtons) {
    ScriptedConsole console("<MouseLeft><MouseBoth>a<MouseRight><F1>");
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyCode() & 0xFF, 'a');
    EXPECT_EQ(ReadKeyOrButton(), ButtonRight);
    EXPECT_EQ(ReadKeyOrButton(), KeyF1);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_FALSE(ButtonWaiting());
}

// The keyboard buffer and the mouse's presses are apart: a queued button is no key waiting,
// and reading either takes them in the order they came.
TEST(Keyboard, KeyWaitingCountsTheKeyboardAlone) {
    const struct {
        const char* script;
        bool keyWaiting;
    } cases[] = {
        {"", false},
        {"<MouseLeft>", false},
        {"<MouseLeft><MouseRight><MouseBoth>", false},
        {"<MouseRight>a", true},
        {"a<MouseLeft>", true},
        {"<Break>", true},
    };
    SetBreakCheck(false);   // with it on, a Ctrl-Break ends the run as it comes (below)
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptedConsole console(c.script);
        EXPECT_EQ(KeyWaiting(), c.keyWaiting);
        EXPECT_EQ(console.KeysLeft(), ParseKeyScript(c.script).size());   // nothing taken
    }
    SetBreakCheck(true);
    ScriptedConsole console("<MouseRight>a");
    EXPECT_EQ(ReadKeyOrButton(), ButtonRight);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyOrButton() & 0xFF, 'a');
}

// The wait for a key takes nothing and does not end for a button; a button before the key
// keeps its place. It costs no delays: the virtual clock stands.
TEST(Keyboard, WaitingForAKeyTakesNothingAndOutlastsButtons) {
    ScriptedConsole console("<MouseLeft>x");
    ActiveConsole().WaitForKey();
    EXPECT_EQ(console.KeysLeft(), 2u);
    EXPECT_EQ(ReadKeyOrButton(), ButtonLeft);
    EXPECT_EQ(ReadKeyOrButton() & 0xFF, 'x');
    EXPECT_TRUE(console.Delays().empty());
    EXPECT_EQ(console.ClockMs(), 0u);
}

// What the user does while the program waits: a click, and only after it a key.
TEST(Keyboard, TheScriptCanGrowWhileTheProgramWaits) {
    ScriptedConsole console;
    std::vector<size_t> keysAtWait;
    console.OnWait([&] {
        keysAtWait.push_back(console.KeysLeft());
        console.AddKeys(keysAtWait.size() == 1 ? "<MouseLeft>" : "y");
    });
    ActiveConsole().WaitForKey();
    EXPECT_EQ(keysAtWait, (std::vector<size_t>{0, 1}));   // the click alone did not end it
    EXPECT_EQ(ReadKeyCode() & 0xFF, 'y');                 // the click before it is dropped
    EXPECT_FALSE(console.RanOutOfKeys());
}

// With no key left to come the program ends, as at every other wait.
TEST(Keyboard, WaitingForAKeyWithOnlyButtonsLeftEndsTheRun) {
    for (bool withHook : {false, true}) {
        SCOPED_TRACE(withHook ? "a hook that adds nothing" : "no hook");
        ScriptedConsole console("<MouseLeft>");
        int waits = 0;
        if (withHook) console.OnWait([&] { ++waits; });
        const ProgramEnded ended = RunInProcess([] { ActiveConsole().WaitForKey(); });
        EXPECT_EQ(ended.exitCode, -1);
        EXPECT_TRUE(console.RanOutOfKeys());
        EXPECT_EQ(console.KeysLeft(), 1u);
        EXPECT_EQ(waits, withHook ? 1 : 0);
    }
}

// Ctrl-Break reaches the program as on the terminal: with the break check on it ends the run
// (exit code 255) at the first look at the keyboard after it was typed, during a delay or long
// work as at a wait, before the keys typed ahead of it are read; with the check off it is key 0,
// and stays one when the check comes on after it arrived.
TEST(Keyboard, CtrlBreakEndsTheRunAsItComes) {
    const struct {
        const char* name;
        const char* script;
        bool check;
        void (*program)(ScriptedConsole&);
        int exitCode;
    } cases[] = {
        {"typed ahead, at a delay", "a<Break>", true, [](ScriptedConsole&) { DelayMs(2000); }, 255},
        {"typed during a delay", "", true,
         [](ScriptedConsole& c) {
             c.OnDelay([&c](int) { c.AddKeys("<Break>"); });
             DelayMs(2000);
         },
         255},
        {"during long work", "<Break>", true, [](ScriptedConsole&) { PresentWhileWorking(); }, 255},
        {"at a key test", "x<Break>", true, [](ScriptedConsole&) { KeyWaiting(); }, 255},
        {"before the key ahead of it is read", "x<Break>", true, [](ScriptedConsole&) { ReadKeyCode(); }, 255},
        {"with the check off, a key", "<Break>", false,
         [](ScriptedConsole&) {
             DelayMs(2000);
             EXPECT_EQ(ReadKeyCode(), KeyBreak);
         },
         -100},
        {"arrived while off, a key after the check comes on", "<Break>", false,
         [](ScriptedConsole&) {
             KeyWaiting();
             SetBreakCheck(true);
             DelayMs(2000);
             EXPECT_EQ(ReadKeyCode(), KeyBreak);
         },
         -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBreakCheck(c.check);
        ScriptedConsole console(c.script);
        EXPECT_EQ(RunInProcess([&] { c.program(console); }).exitCode, c.exitCode);
    }
    SetBreakCheck(true);
}

// The pointer keeps a mouse driver's show count: hidden at first, shown again only when every
// hide has been undone, and shows beyond that are not saved up.
TEST(Mouse, ThePointerShowsWhenEveryHideIsUndone) {
    ScriptedConsole console;
    const struct {
        void (*step)();
        bool shown;
    } steps[] = {
        {ShowMouse, true}, {HideMouse, false}, {HideMouse, false}, {ShowMouse, false},
        {ShowMouse, true}, {ShowMouse, true},  {ShowMouse, true},  {HideMouse, false},
        {ShowMouse, true},
    };
    EXPECT_FALSE(console.Pointer().Shown());
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        steps[i].step();
        EXPECT_EQ(console.Pointer().Shown(), steps[i].shown);
    }
}

TEST(Mouse, ThePointerTakesItsLookFromTheMasks) {
    ScriptedConsole console;
    const Cell under{'x', 0x1F};
    EXPECT_EQ(console.Pointer().Over(under), (Cell{'x', 0x60}));   // the default: colours inverted
    SetMouseTextCursor(0, 0x1C04);                                  // ♦ in light red on blue
    EXPECT_EQ(console.Pointer().Over(under), (Cell{0x04, 0x1C}));
    EXPECT_EQ(console.Pointer().Over(Cell{'y', 0x30}), (Cell{0x04, 0x1C}));
    SetMouseTextCursor(0xFF00, 0x00DB);                             // a block in the cell's colours
    EXPECT_EQ(console.Pointer().Over(under), (Cell{0xDB, 0x1F}));
}

// Every picture of a wait says whether the pointer was shown then.
TEST(Mouse, EveryWaitRecordsThePointer) {
    ScriptedConsole console("ab");
    ReadKeyOrButton();
    ShowMouse();
    ReadKeyOrButton();
    ASSERT_EQ(console.Shots().size(), 2u);
    EXPECT_FALSE(console.Shots()[0].pointerShown);
    EXPECT_TRUE(console.Shots()[1].pointerShown);
}

TEST(Keyboard, MousePresenceIsTheConsoles) {
    ScriptedConsole console;
    EXPECT_FALSE(MousePresent());
    console.SetMousePresent(true);
    EXPECT_TRUE(MousePresent());
}

TEST(Keyboard, ReadingAKeyPresentsTheScreen) {
    ResetScreen();
    ScriptedConsole console("x");
    WriteAt("shown", 1, 1, 0x1F);
    ReadKeyOrButton();
    EXPECT_EQ(ScreenText(console.ScreenAtLastRequest(), 1, 1, 5), "shown");
    ResetScreen();
}

TEST(Sound, TonesBelow19HertzAreIgnored) {
    ScriptedConsole console;
    for (int hertz : {0, 18, 19, 1750}) SoundOn(hertz);
    SoundOff();
    EXPECT_EQ(console.Tones(), (std::vector<int>{19, 1750}));
}

TEST(Sound, DelaysAndTheBellGoToTheConsole) {
    ScriptedConsole console;
    DelayMs(11);
    DelayMs(20000);
    DelayMs(-5);
    Beep();
    EXPECT_EQ(console.Delays(), (std::vector<int>{11, 20000, 0}));
    EXPECT_EQ(console.ClockMs(), 20011u);
    EXPECT_EQ(console.BellCount(), 1);
}

}  // namespace
