// state.cpp - the viewer's life: back to nothing between runs, the fatal-error way out, the
// alarm tone and the tear-down.
#include "platform/explain.h"
#include "viewer/texts.h"
#include "viewer/viewer.h"

void ResetViewer() {
    if (ViewerState.store) DisposeSwapArray(ViewerState.store, false);
    TakeArrayError();
    DisposeWindow(ViewerState.helpWindow);
    DisposeWindow(ViewerState.mainWindow);
    ViewerState = ViewerStateData{};
}

void FatalError(std::string_view text) {
    // The line on standard error says what failed: the file operation just handed over to the
    // viewer, or else this message with the file shown.
    if (!ClaimHandedOverFailure())
        NoteFailureText((ViewerState.fileName.empty() ? "" : MikToUtf8(ViewerState.fileName) + ": ") + MikToUtf8(text));
    ShowStatusMessage(std::string(text) + FatalKeyText());
    ReadKeyOrButton();
    CloseViewer();
    ExitProgram(1);
}

void AlarmTone() {
    const auto step = [](int n) {
        SoundOn(1750 - 35 * n);
        DelayMs(11);
        SoundOff();
    };
    for (int n = 50; n >= 0; --n) step(n);
    for (int n = 0; n <= 50; ++n) step(n);
}

void CloseViewer() {
    DisposeSwapArray(ViewerState.store, true);
    TakeArrayError();   // no store (a failure before it was made) leaves nothing to erase
    HideMouse();
    // A failure before the main window came up must not take down the caller's window.
    if (ViewerState.mainWindow && ViewerState.mainWindow->shown) HideTopWindow();
    SetForeground(10);
    SetBackground(1);
    ClearWindow();
    CursorBlock();
}
