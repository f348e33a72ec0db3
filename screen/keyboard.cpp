// keyboard.cpp - keys and mouse buttons, all through the active console.
#include "screen/screen.h"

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
