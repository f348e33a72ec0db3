// keyboard.cpp - keys and mouse buttons, all through the active console.
#include "screen/screen.h"

namespace {

bool IsButton(uint16_t code) { return code == ButtonLeft || code == ButtonRight || code == ButtonBoth; }

}  // namespace

bool KeyWaiting() { return ActiveConsole().InputWaiting(); }

uint16_t ReadKeyCode() {
    for (;;) {
        const uint16_t code = ActiveConsole().ReadInput();
        if (!IsButton(code)) return code;
    }
}

uint16_t ReadKeyOrButton() { return ActiveConsole().ReadInput(); }

bool ButtonWaiting() { return ActiveConsole().ButtonHeld(); }

bool MousePresent() { return ActiveConsole().MousePresent(); }

// The console draws the mouse pointer in the cell where the terminal reports the mouse;
// the toolkit keeps no pointer of its own to show, hide or shape.
void ShowMouse() {}
void HideMouse() {}
void SetMouseTextCursor(uint16_t, uint16_t) {}

