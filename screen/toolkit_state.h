// toolkit_state.h - the state the toolkit's own files share: the text attribute, the frame
// characters, the windows made and shown, and the editors' mouse switch.
// ResetScreen puts all of it back to how a program starts.
#pragma once

#include "screen/screen.h"

#include <memory>
#include <vector>

// A rectangle of screen cells, corners included, 1-based.
struct ScreenArea {
    int left = 1, top = 1, right = ScreenCols, bottom = ScreenRows;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

struct ToolkitStateData {
    uint8_t textAttr = 0x07;
    FrameChars frameChars = MikDoubleFrame;
    // Every window made and not yet disposed; a Window is a pointer into this list, so
    // ResetScreen frees what a program left behind.
    std::vector<std::unique_ptr<WindowData>> madeWindows;
    std::vector<Window> shownWindows;   // bottom first; the last is current
    bool editorMouse = false;
};
inline ToolkitStateData ToolkitState;

// The interior of the current window, or the whole screen when no window is shown.
ScreenArea CurrentArea();
// Every cell of the area (clipped at the screen's edges) becomes ch in attr.
void FillArea(const ScreenArea& area, uint8_t ch, uint8_t attr);

// The disk-backed array's budget and pending error back to how a program starts.
void ResetSwapArrays();
