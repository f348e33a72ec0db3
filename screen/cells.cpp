// cells.cpp - writing into video memory: texts, attributes, clearing, colours, the cursor and
// the frame characters.
#include "screen/screen.h"
#include "screen/toolkit_state.h"

#include <algorithm>

namespace {

// Rows and columns count from 1 here and the array from 0, so row 1, column 1 is Screen[0][0].
// Nothing is checked: callers clip first.
Cell& CellAt(int row, int col) { return Screen[row - 1][col - 1]; }

// The bytes go into one screen row from `col` on, within columns clipLeft..clipRight.
void PutText(std::string_view text, int row, int col, uint8_t attr, int clipLeft, int clipRight) {
    if (row < 1 || row > ScreenRows) return;
    clipLeft = std::max(clipLeft, 1);
    clipRight = std::min(clipRight, ScreenCols);
    for (size_t i = 0; i < text.size(); ++i) {
        // Worked out signed, because a text may start left of the clip edge: "HELLO" at column -1
        // with clipLeft 1 loses "HE" and puts the first "L" in column 1.
        const long c = col + static_cast<long>(i);
        if (c > clipRight) break;
        if (c < clipLeft) continue;
        CellAt(row, static_cast<int>(c)) = Cell{static_cast<uint8_t>(text[i]), attr};
    }
}

}  // namespace

void FillArea(const ScreenArea& area, uint8_t ch, uint8_t attr) {
    for (int r = std::max(area.top, 1); r <= std::min(area.bottom, ScreenRows); ++r)
        for (int c = std::max(area.left, 1); c <= std::min(area.right, ScreenCols); ++c)
            CellAt(r, c) = Cell{ch, attr};
}

void WriteAt(std::string_view text, int row, int col, uint8_t attr) {
    PutText(text, row, col, attr, 1, ScreenCols);
}

void WriteInWindow(std::string_view text, int row, int col, uint8_t attr) {
    const ScreenArea area = CurrentArea();
    // PutText checks rows against the screen alone, so without this test row 4 of a three-row
    // window would be written below it. Columns are left to PutText's clip limits.
    if (row < 1 || row > area.Height()) return;
    PutText(text, area.top + row - 1, area.left + col - 1, attr, area.left, area.right);
}

void SetAttrAt(int count, int row, int col, uint8_t attr) {
    if (row < 1 || row > ScreenRows) return;
    // The characters stay as they are; a count of zero or less changes nothing.
    for (int c = std::max(col, 1); c < col + count && c <= ScreenCols; ++c) CellAt(row, c).attr = attr;
}

void ClearWindow() {
    const ScreenArea area = CurrentArea();
    FillArea(area, ' ', ToolkitState.textAttr);
    Cursor.row = area.top;
    Cursor.col = area.left;
}

void SetForeground(int colour) {
    // Colours from 16 up set the blink bit, and the mask 0x70 keeps the background: attribute 0x1F
    // with colour 20 becomes 0x94.
    const uint8_t blink = colour >= 16 ? 0x80 : 0x00;
    ToolkitState.textAttr = static_cast<uint8_t>((ToolkitState.textAttr & 0x70) | (colour & 0x0F) | blink);
}

void SetBackground(int colour) {
    // The mask 0x8F keeps blink and foreground. The background has three bits, so colour 9 comes
    // out as 1.
    ToolkitState.textAttr = static_cast<uint8_t>((ToolkitState.textAttr & 0x8F) | ((colour & 0x07) << 4));
}

uint8_t TextAttr() { return ToolkitState.textAttr; }
void SetTextAttr(uint8_t attr) { ToolkitState.textAttr = attr; }

void CursorNormal() { Cursor.shape = CursorShape::Normal; }
void CursorBlock() { Cursor.shape = CursorShape::Block; }
void CursorHidden() { Cursor.shape = CursorShape::Hidden; }

// Relative to the current window, as ClearWindow's "home" is.
void GotoXY(int row, int col) {
    // A position outside the window stops at its nearest edge.
    const ScreenArea area = CurrentArea();
    Cursor.row = std::clamp(area.top + row - 1, area.top, area.bottom);
    Cursor.col = std::clamp(area.left + col - 1, area.left, area.right);
}

void SetFrameChars(const FrameChars& chars) { ToolkitState.frameChars = chars; }
FrameChars CurrentFrameChars() { return ToolkitState.frameChars; }

void ResetScreen() {
    ToolkitState = ToolkitStateData{};
    for (auto& row : Screen) row.fill(Cell{});
    Cursor = CursorState{};
    ResetSwapArrays();
}
