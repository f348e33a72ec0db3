// search.cpp - finding a place in the file: the text search downward from the window's first
// line and its repetition, the jump to a line number, and the ten markers.
#include "viewer/texts.h"
#include "viewer/viewer.h"

#include <algorithm>
#include <array>

namespace {

// A long search still shows "Търсене..." and still notices SIGTERM.
constexpr uint16_t LinesBetweenPresents = 1024;

// Where the hit of the last successful FindNext stands, for its highlight.
struct Hit {
    uint16_t line = 0;
    int column = 0;   // line position, from 1
};

// The line straight out of the store element, without building a string for it: the search
// looks at every line of the file, most of which it never shows.
std::string_view StoredLine(uint16_t n, std::array<uint8_t, LineElementSize>& element) {
    GetElement(ViewerState.store, n - 1, 0, element.data());
    if (TakeArrayError() != 0) FatalError(SwapReadFailedText());
    return {reinterpret_cast<const char*>(element.data()) + 1, element[0]};
}

// Moves searchLine on to the next line holding the pattern; false (searchLine at lineCount)
// when no line after it does. Only the first occurrence in a line counts.
bool FindHit(Hit& hit) {
    const std::string pattern =
        ViewerState.ignoreCase ? UpCaseText(ViewerState.searchText) : ViewerState.searchText;
    SkipTable table;
    BuildSkipTable(pattern, table);
    std::array<uint8_t, LineElementSize> element;
    while (ViewerState.searchLine < ViewerState.lineCount) {
        ++ViewerState.searchLine;
        if (ViewerState.searchLine % LinesBetweenPresents == 0) PresentWhileWorking();
        std::string_view line = StoredLine(ViewerState.searchLine, element);
        if (line.size() < pattern.size()) continue;
        uint16_t found = ViewerState.ignoreCase ? FindPatternNoCase(line, table)
                                                : FindPattern(line, table);
        if (found != 0xFFFF) {
            hit = {ViewerState.searchLine, found + 1};
            return true;
        }
    }
    return false;
}

// Below the window the hit becomes the third text row; inside it the window stays.
void PlaceHitVertically(const Hit& hit) {
    if (hit.line >= ViewerState.topLine + ViewerState.textRows)
        ViewerState.topLine = static_cast<uint16_t>(hit.line - 2);
    ViewerState.searchTop = ViewerState.topLine;
}

// The end of the hit and two more positions must reach no further than the right edge, and
// two positions before it stay on view at the left.
void PlaceHitHorizontally(const Hit& hit) {
    const int end = static_cast<int>(ViewerState.searchText.size()) + hit.column + 2;
    if (end - (ViewerState.firstColumn - 1) > ViewerState.textWidth)
        ViewerState.firstColumn = static_cast<int16_t>(end - ViewerState.textWidth);
    if (hit.column - 2 < ViewerState.firstColumn)
        ViewerState.firstColumn = static_cast<int16_t>(std::max(1, hit.column - 2));
}

// Marks the hit until the user presses the next key, which stays queued: the command loop
// reads it and carries it out, so the highlight costs the user no keystroke. A click ends
// nothing here; it stays queued before that key, and the command loop gets it first.
void HighlightUntilKey(const Hit& hit) {
    const int count = static_cast<int>(ViewerState.searchText.size());
    const int row = hit.line - ViewerState.topLine + 2;
    const int column = hit.column - ViewerState.firstColumn + 2;
    HideMouse();
    SetAttrAt(count, row, column, ViewerState.highlightAttr);
    ShowMouse();
    // Presents first: with a key queued already the hit is still shown, if only for a moment.
    AwaitKey();   // KeyWaiting, and no button held (ButtonWaiting false)
    HideMouse();
    SetAttrAt(count, row, column, StripeAttr(row - 1));
    ShowMouse();
}

}  // namespace

void NewSearch() {
    ViewerState.statusSuppressed = true;   // no status line between the prompts
    bool escaped = false;
    PromptText(SearchPromptText(), escaped, ViewerState.searchText);
    if (escaped || ViewerState.searchText.empty()) return;
    ViewerState.ignoreCase = PromptYesNo(IgnoreCaseQuestion(), ViewerState.ignoreCase ? 'Y' : 'N');
    ViewerState.searchTop = 0;   // a new search starts at the window's first line
    FindNext();
}

void RepeatSearch() {
    if (!ViewerState.searchText.empty()) FindNext();
}

void FindNext() {
    ShowStatusMessage(SearchingText());
    // A window moved since the last hit starts the search afresh at its first line.
    if (ViewerState.searchTop != ViewerState.topLine)
        ViewerState.searchLine = static_cast<uint16_t>(ViewerState.topLine - 1);
    Hit hit;
    if (!FindHit(hit)) {
        ShowNotice(NotFoundNotice());
        return;
    }
    PlaceHitVertically(hit);
    PlaceHitHorizontally(hit);
    RedrawText();
    ClearStatusLine();
    ViewerState.statusSuppressed = false;
    DrawStatusLine();
    HighlightUntilKey(hit);
}

void GoToLine() {
    bool escaped = false;
    long line = ViewerState.topLine;
    PromptNumber(GoToLinePrompt(), 1, ViewerState.lineCount, escaped, line);
    if (escaped) return;
    ViewerState.topLine = static_cast<uint16_t>(line);
    RedrawText();
}

void SetMarker(int n) {
    ViewerState.markers[n] = {true, ViewerState.topLine, ViewerState.firstColumn};
}

void GoToMarker(int n) {
    const Marker& marker = ViewerState.markers[n];
    if (!marker.isSet) {
        ShowNotice(MarkerNoticeStart() + static_cast<char>('0' + n) + MarkerNoticeEnd());
        return;
    }
    ViewerState.topLine = marker.topLine;
    ViewerState.firstColumn = marker.firstColumn;
    RedrawText();
}
