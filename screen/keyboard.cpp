// keyboard.cpp - keys and mouse buttons, delays and tones, all through the active console.
#include "screen/screen.h"

#include <algorithm>

bool KeyWaiting() { return ActiveConsole().KeyWaiting(); }

// Until a keyboard key waits while no mouse button is held: the key stays for the next read.
void AwaitKey() { ActiveConsole().WaitForKey(); }

uint16_t ReadKeyCode() {
    for (;;) {
        const uint16_t code = ActiveConsole().ReadInput();
        if (!IsMouseButton(code)) return code;
    }
}

uint16_t ReadKeyOrButton() { return ActiveConsole().ReadInput(); }

bool ButtonWaiting() { return ActiveConsole().ButtonHeld(); }

bool MousePresent() { return ActiveConsole().MousePresent(); }

// The console is the mouse driver: it keeps the pointer's show count and shape, and draws it
// in the cell where the terminal reports the mouse, over the screen and never into it.
void ShowMouse() { ActiveConsole().ShowPointer(); }
void HideMouse() { ActiveConsole().HidePointer(); }
void SetMouseTextCursor(uint16_t screenMask, uint16_t cursorMask) {
    ActiveConsole().ShapePointer(screenMask, cursorMask);
}

void DelayMs(int ms) { ActiveConsole().DelayMs(std::max(ms, 0)); }

// The PC's timer cannot make a tone below about 19 Hz.
void SoundOn(int hertz) {
    if (hertz >= 19) ActiveConsole().SoundOn(hertz);
}

void SoundOff() { ActiveConsole().SoundOff(); }

void Beep() { ActiveConsole().Bell(); }
