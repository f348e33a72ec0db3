// windows.cpp - the stack of shown windows, scrolling and copies of screen rectangles.
#include "screen/screen.h"
#include "screen/toolkit_state.h"

#include <algorithm>
#include <new>

namespace {

// Keeps a stack of overlapping windows by saving the cells each one covers and putting them back
// when it is hidden. Showing a window pushes it and makes its attribute current; hiding works only
// on the top one, because the saved cells match the screen only when windows go in reverse order.
// The list of made windows owns them, while the stack and the callers hold plain pointers.
// Scrolling works inside the current window's interior, and rectangle copies share the same
// cell-copying helpers but stay outside the stack.
ScreenArea OuterArea(const WindowData& w) { return ScreenArea{w.left, w.top, w.right, w.bottom}; }

// Inside the frame of a framed window; all of an unframed one.
ScreenArea InteriorOf(const WindowData& w) {
    const int inset = w.framed ? 1 : 0;
    // With a frame, columns 10..20 leave 11..19 for the interior.
    return ScreenArea{w.left + inset, w.top + inset, w.right - inset, w.bottom - inset};
}

bool OnScreen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= ScreenCols && bottom <= ScreenRows && left <= right
        && top <= bottom;
}

void CopyOut(const ScreenArea& area, std::vector<Cell>& cells) {
    cells.clear();
    // Reserving is the only step that can run out of memory, so a failure comes before any cell is
    // copied; the old contents of cells are gone by then.
    cells.reserve(static_cast<size_t>(area.Width()) * area.Height());
    for (int r = area.top; r <= area.bottom; ++r)
        for (int c = area.left; c <= area.right; ++c) cells.push_back(Screen[r - 1][c - 1]);
}

void CopyIn(const ScreenArea& area, const std::vector<Cell>& cells) {
    // A window with keepContents has no stored cells until it is first hidden, so its first
    // showing leaves the screen as it is. The check also keeps the iterator below from running
    // past the end.
    if (cells.size() != static_cast<size_t>(area.Width()) * area.Height()) return;
    auto cell = cells.begin();
    for (int r = area.top; r <= area.bottom; ++r)
        for (int c = area.left; c <= area.right; ++c) Screen[r - 1][c - 1] = *cell++;
}

void DrawFrame(const WindowData& w) {
    const FrameChars& f = w.frame;
    // Leaves out the two corners. The count cannot go negative because MakeWindow refuses a framed
    // window less than three cells wide or high.
    const std::string horizontal(static_cast<size_t>(w.right - w.left - 1), static_cast<char>(f.horizontal));
    const auto corner = [](uint8_t ch) { return std::string(1, static_cast<char>(ch)); };
    WriteAt(corner(f.upperLeft) + horizontal + corner(f.upperRight), w.top, w.left, w.frameAttr);
    WriteAt(corner(f.lowerLeft) + horizontal + corner(f.lowerRight), w.bottom, w.left, w.frameAttr);
    for (int r = w.top + 1; r < w.bottom; ++r) {
        WriteAt(corner(f.vertical), r, w.left, w.frameAttr);
        WriteAt(corner(f.vertical), r, w.right, w.frameAttr);
    }
    const size_t room = static_cast<size_t>(w.right - w.left - 1);
    const std::string title = Cut(w.title, room);
    // Centres the title between the corners: for columns 10..20 there is room for 9, so a
    // 4-character title starts at 10 + 1 + 2 = 13.
    WriteAt(title, w.top, w.left + 1 + static_cast<int>((room - title.size()) / 2), w.headerAttr);
}

}  // namespace

ScreenArea CurrentArea() {
    const auto& shown = ToolkitState.shownWindows;
    return shown.empty() ? ScreenArea{} : InteriorOf(*shown.back());
}

bool MakeWindow(Window& w, int left, int top, int right, int bottom, bool framed, bool clearOnShow,
                bool keepContents, uint8_t windowAttr, uint8_t frameAttr, uint8_t headerAttr,
                std::string_view title) {
    w = nullptr;
    // A framed window needs at least one interior cell inside its frame.
    if (!OnScreen(left, top, right, bottom) || (framed && (right - left < 2 || bottom - top < 2)))
        return false;
    try {
        auto made = std::make_unique<WindowData>();
        made->left = left;
        made->top = top;
        made->right = right;
        made->bottom = bottom;
        made->framed = framed;
        made->clearOnShow = clearOnShow;
        made->keepContents = keepContents;
        made->windowAttr = windowAttr;
        made->frameAttr = frameAttr;
        made->headerAttr = headerAttr;
        made->title = title;
        // The window gets its own copy, so a later change of the frame characters does not affect
        // how it is drawn.
        made->frame = ToolkitState.frameChars;
        // Room on the stack now, so that showing the window cannot fail half-way.
        ToolkitState.madeWindows.reserve(ToolkitState.madeWindows.size() + 1);
        // One slot per made window, this one included, is enough: the shown flag keeps a window
        // from being on the stack twice.
        ToolkitState.shownWindows.reserve(ToolkitState.madeWindows.size() + 1);
        w = made.get();
        ToolkitState.madeWindows.push_back(std::move(made));
    } catch (const std::bad_alloc&) {
        w = nullptr;
        return false;
    }
    return true;
}

bool ShowWindow(Window w) {
    if (w == nullptr || w->shown) return false;
    try {
        // Has to come before any drawing, or the window's own cells would be saved as what lies
        // under it. If memory runs out here, the screen and the stack are still unchanged.
        CopyOut(OuterArea(*w), w->under);
    } catch (const std::bad_alloc&) {
        return false;
    }
    w->savedAttr = ToolkitState.textAttr;
    w->savedCursor = Cursor;
    const ScreenArea interior = InteriorOf(*w);
    if (w->clearOnShow) FillArea(interior, ' ', w->windowAttr);
    else if (w->keepContents) CopyIn(interior, w->contents);
    if (w->framed) DrawFrame(*w);
    w->shown = true;
    ToolkitState.shownWindows.push_back(w);
    ToolkitState.textAttr = w->windowAttr;
    return true;
}

bool HideTopWindow() {
    auto& shown = ToolkitState.shownWindows;
    if (shown.empty()) return false;
    Window w = shown.back();
    if (w->keepContents) {
        try {
            // Must be read off the screen before the covered cells are copied back over it.
            CopyOut(InteriorOf(*w), w->contents);
        } catch (const std::bad_alloc&) {
            w->contents.clear();   // shown again it leaves the screen as it finds it
        }
    }
    CopyIn(OuterArea(*w), w->under);
    w->under.clear();
    w->shown = false;
    shown.pop_back();
    ToolkitState.textAttr = w->savedAttr;
    Cursor = w->savedCursor;
    return true;
}

void DisposeWindow(Window& w) {
    if (w == nullptr) return;
    auto& shown = ToolkitState.shownWindows;
    // Hiding takes the window off the stack and restores the screen, attribute and cursor; the
    // erase below then finds nothing to remove.
    if (!shown.empty() && shown.back() == w) HideTopWindow();
    // A window buried under others cannot give back its cells without spoiling theirs: it
    // just leaves the stack.
    std::erase(shown, w);
    // Frees the window. Only the caller's variable is cleared afterwards, so other copies of the
    // pointer must not be used again.
    std::erase_if(ToolkitState.madeWindows, [w](const auto& made) { return made.get() == w; });
    w = nullptr;
}

void ScrollWindow(ScrollDirection direction, int lines) {
    if (lines <= 0) return;
    const ScreenArea area = CurrentArea();
    // Scrolling by the full height or more moves no row, and the fill then blanks the whole area.
    const int n = std::min(lines, area.Height());
    const auto moveRow = [&](int from, int to) {
        std::copy_n(&Screen[from - 1][area.left - 1], area.Width(), &Screen[to - 1][area.left - 1]);
    };
    if (direction == ScrollDirection::Up) {
        // Going from the top down reads each row before it is overwritten. For rows 5..10 and n =
        // 2, row 7 goes to 5 and at last 10 to 8, and rows 9..10 are blanked.
        for (int r = area.top; r + n <= area.bottom; ++r) moveRow(r + n, r);
        FillArea(ScreenArea{area.left, area.bottom - n + 1, area.right, area.bottom}, ' ', ToolkitState.textAttr);
    } else {
        // Runs from the bottom up for the same reason: from the top, the first rows would be
        // copied over sources still needed.
        for (int r = area.bottom; r - n >= area.top; --r) moveRow(r - n, r);
        FillArea(ScreenArea{area.left, area.top, area.right, area.top + n - 1}, ' ', ToolkitState.textAttr);
    }
}

bool SaveRect(int left, int top, int right, int bottom, ScreenRect& rect) {
    if (!OnScreen(left, top, right, bottom)) return false;
    try {
        CopyOut(ScreenArea{left, top, right, bottom}, rect.cells);
    } catch (const std::bad_alloc&) {
        // The cells are already lost at this point, so the corners are reset too; their zeros make
        // RestoreRect do nothing.
        rect = ScreenRect{};
        return false;
    }
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return true;
}

void RestoreRect(const ScreenRect& rect) {
    // Also turns away a ScreenRect that was never filled, whose corners are 0.
    if (!OnScreen(rect.left, rect.top, rect.right, rect.bottom)) return;
    CopyIn(ScreenArea{rect.left, rect.top, rect.right, rect.bottom}, rect.cells);
}
