// Keys, buttons, delays and tones through the console.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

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
