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

// Keys acted on at once. A key whose character is 0 is found by its whole code, any other by
// its character alone (Ctrl-E is 5 whatever scan code comes with it). Ctrl-Break is code 0.
constexpr struct {
    uint16_t key;
    void (*command)();
} viewerKeys[] = {
    {KeyUp, LineUp},                 {CtrlLetterKey('E'), LineUp},  {CtrlLetterKey('W'), LineUp},
    {KeyDown, LineDown},             {CtrlLetterKey('X'), LineDown}, {CtrlLetterKey('Z'), LineDown},
    {KeyLeft, ColumnLeft},           {CtrlLetterKey('S'), ColumnLeft},
    {KeyRight, ColumnRight},         {CtrlLetterKey('D'), ColumnRight},
    {KeyCtrlLeft, ColumnsLeft20},    {CtrlLetterKey('A'), ColumnsLeft20},
    {KeyCtrlRight, ColumnsRight20},  {CtrlLetterKey('F'), ColumnsRight20},
    {KeyPgUp, PageUp},               {CtrlLetterKey('R'), PageUp},
    {KeyPgDn, PageDown},             {CtrlLetterKey('C'), PageDown},
    {KeyHome, GoToStart},            {KeyCtrlPgUp, GoToStart},
    {KeyEnd, GoToEnd},               {KeyCtrlPgDn, GoToEnd},
    {CtrlLetterKey('L'), RepeatSearch},
    {AltLetterKey('P'), PrintRange},
    {AltLetterKey('R'), ToggleRuler},
    {FunctionKeyCode(3), OpenFromList}, {AltLetterKey('F'), OpenFromList},
    {KeyF1, ShowHelp},               {ButtonBoth, ShowHelp},
    {KeyEsc, Leave},                 {KeyBreak, Leave},             {ButtonRight, Leave},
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
    const auto chr = static_cast<uint8_t>(code & 0xFF);
    if (chr == CtrlK || chr == CtrlQ) return RunPrefixed(chr);
    for (const auto& k : viewerKeys) {
        const bool match = chr == 0 ? k.key == code : (k.key & 0xFF) == chr;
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
