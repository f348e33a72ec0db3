// drawing.cpp - the text rows, the column ruler, the status line, and the dialogue on the
// status row. Every write is bracketed by HideMouse and ShowMouse.
#include "viewer/texts.h"
#include "viewer/viewer.h"

#include <algorithm>

namespace {

constexpr uint8_t RulerDot = 0xF9;     // ∙
constexpr uint8_t RulerArrow = 0x1F;   // ▼

char Digit(int n) { return static_cast<char>('0' + n % 10); }

// The ruler's character over line position c: a three-character label centred on every
// multiple of ten ("010" around 10), an arrow on every position ending in 5, dots between.
char RulerChar(int c) {
    switch (c % 10) {
    case 9: return Digit((c + 1) / 10 / 10);
    case 0: return Digit(c / 10);
    case 1: return c == 1 ? static_cast<char>(RulerDot) : '0';
    case 5: return static_cast<char>(RulerArrow);
    default: return static_cast<char>(RulerDot);
    }
}

}  // namespace

uint8_t StripeAttr(int textRow) { return textRow % 2 == 1 ? 0x70 : 0x30; }

void DrawTextRow(int r) {
    ViewerStateData& v = ViewerState;
    const int n = v.topLine + r - 1;
    std::string s = n <= v.lineCount ? ReadLine(static_cast<uint16_t>(n)) : std::string();
    if (s.size() < static_cast<size_t>(v.firstColumn)) s.clear();
    else s.erase(0, static_cast<size_t>(v.firstColumn - 1));
    s.resize(v.textWidth, ' ');
    v.textAttr = StripeAttr(r);
    HideMouse();
    WriteInWindow(s, r, 1, v.textAttr);
    ShowMouse();
}

void RedrawText() {
    ViewerStateData& v = ViewerState;
    v.firstColumn = std::max<int16_t>(v.firstColumn, 1);
    for (int r = 1; r <= v.textRows; ++r) DrawTextRow(r);
    if (v.rulerOn) DrawRuler();
}

void DrawRuler() {
    const ViewerStateData& v = ViewerState;
    std::string ruler(v.textWidth, ' ');
    for (int i = 0; i < v.textWidth; ++i) ruler[static_cast<size_t>(i)] = RulerChar(v.firstColumn + i);
    HideMouse();
    WriteAt(ruler, 1, 2, v.headerAttr);
    ShowMouse();
}

void DrawStatusLine() {
    const ViewerStateData& v = ViewerState;
    if (v.statusSuppressed) return;
    const int bottom = std::min(v.topLine + v.textRows - 1, static_cast<int>(v.lineCount));
    const std::string lines = LinesFieldText() + NumToStr(v.topLine) + " - " + NumToStr(bottom);
    HideMouse();
    WriteAt(v.shortName, v.statusRow, 3, v.headerAttr);
    // 21: "Редове: 64000 - 64000", the longest, leaves no digit of a longer field behind.
    WriteAt(PadRight(lines, 21), v.statusRow, 17, v.headerAttr);
    WriteAt(ColumnFieldText() + PadRight(NumToStr(v.firstColumn), 3), v.statusRow, 39, v.headerAttr);
    WriteAt(TotalFieldText() + v.totalText, v.statusRow, 49, v.headerAttr);
    WriteAt(BytesFieldText() + v.bytesText, v.statusRow, 63, v.headerAttr);
    WriteAt(StatusMarkText(), v.statusRow, ScreenCols - 2, v.frameAttr);
    ShowMouse();
}

void ClearStatusLine() {
    const ViewerStateData& v = ViewerState;
    HideMouse();
    WriteAt(std::string(ScreenCols - 2, ' '), v.statusRow, 2, v.headerAttr);
    ShowMouse();
}

void ShowStatusMessage(std::string_view text) {
    HideMouse();
    ClearStatusLine();
    WriteAt(text, ViewerState.statusRow, 3, ViewerState.headerAttr);
    ShowMouse();
}

void ShowNotice(std::string_view text) {
    ShowStatusMessage(std::string(text) + NoticeKeyText());
    ReadKeyOrButton();
    ClearStatusLine();
    DrawStatusLine();
}

void PromptText(std::string_view prompt, bool& escaped, std::string& text) {
    const ViewerStateData& v = ViewerState;
    ClearStatusLine();
    EditLine(prompt, v.statusRow, 3, 64, v.headerAttr, v.headerAttr, v.headerAttr, escaped, text);
    ClearStatusLine();
    DrawStatusLine();
}

void PromptNumber(std::string_view prompt, long low, long high, bool& escaped, long& value) {
    const ViewerStateData& v = ViewerState;
    const long entryValue = value;
    ClearStatusLine();
    // The number entry takes equal bounds as no limit at all, and knows nothing of an empty
    // range: those two are refused here, the entry going on as after any bad number.
    for (;;) {
        EditNumber(prompt, v.statusRow, 3, 6, v.headerAttr, v.headerAttr, low, high, escaped, value);
        if (escaped) value = entryValue;   // a refused entry may stand in `value` by now
        if (escaped || (value >= low && value <= high)) break;
        Beep();
    }
    ClearStatusLine();
    DrawStatusLine();
}

bool PromptYesNo(std::string_view prompt, char defaultAnswer) {
    const ViewerStateData& v = ViewerState;
    ClearStatusLine();
    const bool yes = AskYesNo(prompt, v.statusRow, 3, v.headerAttr, defaultAnswer);
    ClearStatusLine();
    DrawStatusLine();
    return yes;
}

NoticeWindowData OpenNoticeWindow(uint8_t windowAttr, uint8_t frameAttr, uint8_t titleAttr, const std::string& title) {
    SetFrameChars(MikDoubleFrame);
    NoticeWindowData notice;
    notice.made = MakeWindow(notice.window, 20, 10, 60, 15, true, true, false, windowAttr, frameAttr, titleAttr, title);
    notice.shown = notice.made && ShowWindow(notice.window);
    if (!notice.shown) AlarmTone();
    return notice;
}

void CloseNoticeWindow(NoticeWindowData& notice) {
    if (notice.shown) HideTopWindow();
    if (notice.made) DisposeWindow(notice.window);
    notice = {};
}
