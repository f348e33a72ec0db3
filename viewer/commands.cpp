// commands.cpp - the viewer's entry, its set-up, the command loop with its key table, the
// movement commands, the ruler switch and the help window.
#include "viewer/texts.h"
#include "viewer/viewer.h"

#include <algorithm>

namespace {

constexpr uint8_t CtrlK = 11;
constexpr uint8_t CtrlQ = 17;
constexpr uint8_t AnyDigit = 0xFF;   // a second-key row that stands for each of 0..9
constexpr uint8_t MousePointerChar = 4;

// ---------------------------------------------------------------------------------------------
// Movement. None draws the status line: the loop does at its next turn.
// ---------------------------------------------------------------------------------------------

void LineUp() {
    ViewerStateData& v = ViewerState;
    if (v.topLine <= 1) return;
    --v.topLine;
    ScrollWindow(ScrollDirection::Down, 1);
    RedrawText();
    DrawTextRow(1);
}

void LineDown() {
    ViewerStateData& v = ViewerState;
    if (v.topLine >= v.lineCount) return;
    ++v.topLine;
    ScrollWindow(ScrollDirection::Up, 1);
    RedrawText();
    DrawTextRow(v.textRows);
}

void ColumnLeft() {
    ViewerStateData& v = ViewerState;
    if (v.firstColumn <= 1) return;
    --v.firstColumn;
    RedrawText();
}

void ColumnRight() {
    ViewerStateData& v = ViewerState;
    if (v.firstColumn >= MaxLineLength) return;
    ++v.firstColumn;
    RedrawText();
}

void ColumnsLeft20() {
    ViewerStateData& v = ViewerState;
    if (v.firstColumn <= 1) return;
    v.firstColumn = static_cast<int16_t>(std::max(1, v.firstColumn - 20));
    RedrawText();
}

void ColumnsRight20() {
    ViewerStateData& v = ViewerState;
    if (v.firstColumn >= MaxLineLength) return;
    v.firstColumn = static_cast<int16_t>(std::min(MaxLineLength, v.firstColumn + 20));
    RedrawText();
}

void PageUp() {
    ViewerStateData& v = ViewerState;
    if (v.topLine <= 1) return;
    v.topLine = static_cast<uint16_t>(std::max(1, v.topLine - v.textRows));
    RedrawText();
}

void PageDown() {
    ViewerStateData& v = ViewerState;
    if (v.topLine >= v.lastTop) return;
    // lineCount, not lastTop: a page step may end in blank rows
    v.topLine = static_cast<uint16_t>(std::min<int>(v.topLine + v.textRows, v.lineCount));
    RedrawText();
}

void GoToStart() {
    ViewerStateData& v = ViewerState;
    if (v.topLine <= 1 && v.firstColumn <= 1) return;
    v.topLine = 1;
    v.firstColumn = 1;
    RedrawText();
}

void GoToEnd() {
    ViewerStateData& v = ViewerState;
    if (v.topLine >= v.lastTop && v.firstColumn <= 1) return;
    v.topLine = v.lastTop;
    v.firstColumn = 1;
    RedrawText();
}

void ToggleRuler() {
    ViewerStateData& v = ViewerState;
    v.rulerOn = !v.rulerOn;
    if (v.rulerOn) DrawRuler();
    else RestoreRect(v.topRowSave);   // the title row as it was at set-up
}

void ShowHelp() {
    ViewerStateData& v = ViewerState;
    HideMouse();
    if (!ShowWindow(v.helpWindow)) FatalError(WindowsCorruptText());
    const auto& lines = HelpLines();
    for (size_t i = 0; i < lines.size(); ++i)
        WriteInWindow(lines[i], static_cast<int>(i) + 1, 1, v.helpWindow->windowAttr);
    ShowMouse();
    ReadKeyOrButton();
    HideMouse();
    HideTopWindow();
    ShowMouse();
}

bool leaving = false;

void Leave() { leaving = true; }

// Keys acted on at once. A key whose character is 0 is found by its scan code (chr 0 in the
// table), any other by its character (scan 0). Ctrl-Break is code 0; the mouse buttons come
// as scan codes 0xEE (right) and 0xED (both).
constexpr struct {
    uint8_t scan, chr;
    void (*command)();
} viewerKeys[] = {
    {0x48, 0, LineUp},          {0, 5, LineUp},          {0, 23, LineUp},
    {0x50, 0, LineDown},        {0, 24, LineDown},       {0, 26, LineDown},
    {0x4B, 0, ColumnLeft},      {0, 19, ColumnLeft},
    {0x4D, 0, ColumnRight},     {0, 4, ColumnRight},
    {0x73, 0, ColumnsLeft20},   {0, 1, ColumnsLeft20},
    {0x74, 0, ColumnsRight20},  {0, 6, ColumnsRight20},
    {0x49, 0, PageUp},          {0, 18, PageUp},
    {0x51, 0, PageDown},        {0, 3, PageDown},
    {0x47, 0, GoToStart},       {0x84, 0, GoToStart},
    {0x4F, 0, GoToEnd},         {0x76, 0, GoToEnd},
    {0, 12, RepeatSearch},
    {0x19, 0, PrintRange},
    {0x13, 0, ToggleRuler},
    {0x3D, 0, OpenFromList},    {0x21, 0, OpenFromList},
    {0x3B, 0, ShowHelp},        {0xED, 0, ShowHelp},
    {0, 27, Leave},             {0, 0, Leave},           {0xEE, 0, Leave},
};

// Ctrl-K and Ctrl-Q with their second key, made a control code (letters) or a digit.
constexpr struct {
    uint8_t prefix, second;
    void (*command)();
    void (*digitCommand)(int);
} prefixedKeys[] = {
    {CtrlQ, 'R' - 64, GoToStart, nullptr},
    {CtrlQ, 'C' - 64, GoToEnd, nullptr},
    {CtrlQ, 'F' - 64, NewSearch, nullptr},
    {CtrlQ, 'L' - 64, GoToLine, nullptr},
    {CtrlK, AnyDigit, nullptr, SetMarker},
    {CtrlQ, AnyDigit, nullptr, GoToMarker},
    {CtrlK, 'P' - 64, PrintRange, nullptr},
    {CtrlK, 'D' - 64, OpenByName, nullptr},
};

// The second key of Ctrl-K / Ctrl-Q: "d", "D" and Ctrl-D all mean D.
uint8_t SecondKey() {
    uint8_t c = UpCaseChar(static_cast<uint8_t>(ReadKeyCode() & 0xFF));
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 64);
    return c;
}

void RunPrefixed(uint8_t prefix) {
    const uint8_t second = SecondKey();
    const bool digit = second >= '0' && second <= '9';
    for (const auto& k : prefixedKeys) {
        if (k.prefix != prefix) continue;
        if (k.second == AnyDigit && digit) return k.digitCommand(second - '0');
        if (k.second == second) return k.command();
    }
}

void RunKey(uint16_t code) {
    const auto scan = static_cast<uint8_t>(code >> 8);
    const auto chr = static_cast<uint8_t>(code & 0xFF);
    if (chr == CtrlK || chr == CtrlQ) return RunPrefixed(chr);
    for (const auto& k : viewerKeys) {
        const bool match = chr == 0 ? k.chr == 0 && k.scan == scan : k.scan == 0 && k.chr == chr;
        if (match) return k.command();
    }
}

}  // namespace

void ViewFile(std::string_view name, std::string_view hostPath) {
    ViewerState.fileName = Cut(name, 64);
    ViewerState.hostPath = hostPath;
    SetUpViewer();
    RunCommands();
    CloseViewer();
}

void SetUpViewer() {
    ViewerStateData& v = ViewerState;
    SetBreakCheck(false);   // Ctrl-Break then comes as key 0, which leaves the viewer
    v.statusSuppressed = true;
    v.searchText.clear();
    v.shortName.clear();
    v.textRows = ScreenRows - 2;
    v.textWidth = ScreenCols - 2;
    v.statusRow = ScreenRows;
    // The terminal is always a colour screen.
    v.headerAttr = 0x1F;
    v.frameAttr = 0x1C;
    v.highlightAttr = 0x4F;
    v.textAttr = 0x3E;
    SetTextAttr(v.textAttr);

    SetFrameChars(MikSingleFrame);
    if (!MakeWindow(v.mainWindow, 1, 1, ScreenCols, ScreenRows, true, false, true, v.textAttr,
                    v.frameAttr, v.headerAttr, MainTitleText()))
        FatalError(NoMemoryText());
    if (!ShowWindow(v.mainWindow)) FatalError(WindowsCorruptText());
    ClearStatusLine();
    CursorHidden();
    if (!MakeWindow(v.helpWindow, 16, 3, 65, 23, true, false, true, v.textAttr, v.frameAttr,
                    v.headerAttr, HelpTitleText()))
        FatalError(NoMemoryText());
    CursorHidden();
    if (!SaveRect(1, 1, ScreenCols, 1, v.topRowSave)) FatalError(NoMemoryText());
    if (MousePresent()) {
        SetMouseTextCursor(0, static_cast<uint16_t>(v.frameAttr * 256 + MousePointerChar));
        ShowMouse();
        EnableEditorMouse();
    }

    ChooseStartFile();

    CreateSwapArray(v.store, MaxLines, 1, LineElementSize, SwapFileName(), SwapBudget());
    if (TakeArrayError() != 0) FatalError(NoMemoryText());
    LoadFile(v.pickName, v.hostPath);
}

void RunCommands() {
    leaving = false;
    while (!leaving) {
        ViewerState.statusSuppressed = false;
        DrawStatusLine();
        RunKey(ReadKeyOrButton());
    }
}
