// viewer.h - the report viewer. Owns ViewerState: the file shown, the line store (a disk-backed
// array of 64000 length-prefixed lines in "BROWSER.SWP"), the position, the ruler, the search,
// the markers and the windows. ViewFile shows a file until the user leaves; the viewer's own
// failures end the program through FatalError (status-row message, exit code 1).
#pragma once

#include "screen/screen.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int MaxLines = 64000;
inline constexpr int MaxLineLength = 255;
inline constexpr int LineElementSize = 256;   // one length byte and up to 255 MIK bytes

struct Marker {
    bool isSet = false;
    uint16_t topLine = 0;
    int16_t firstColumn = 0;
};

struct ViewerStateData {
    std::string fileName;    // at most 64
    std::string shortName;   // exactly 13
    std::string pickName;    // at most 255
    std::string hostPath;    // the host file loaded ("" before a load: the one to load first)
    uint16_t lineCount = 0;
    uint16_t topLine = 1;
    int16_t firstColumn = 1;
    uint16_t lastTop = 1;
    uint16_t textRows = ScreenRows - 2;
    uint16_t textWidth = ScreenCols - 2;
    uint16_t statusRow = ScreenRows;
    uint8_t headerAttr = 0x1F, frameAttr = 0x1C, highlightAttr = 0x4F, textAttr = 0x3E;
    int64_t fileSize = 0;
    std::string totalText;   // at most 7
    std::string bytesText;   // at most 10
    bool statusSuppressed = false;
    bool rulerOn = false;
    bool ignoreCase = true;
    std::string searchText;  // at most 255
    uint16_t searchLine = 0, searchTop = 0;
    std::array<Marker, 10> markers{};
    bool printGo = false;
    Window mainWindow = nullptr;
    Window helpWindow = nullptr;
    ScreenRect topRowSave;
    SwapArray store = nullptr;   // the LineStore
};
inline ViewerStateData ViewerState;

// Shows the file until the user leaves. On return the screen is blank in light green on blue
// with a block cursor. FatalError and the file choice's ways out end the program instead.
// `hostPath`, when given, is the host file `name` stands for (a file this run created): that
// very file is shown, whatever case twins or longer names lie beside it.
void ViewFile(std::string_view name, std::string_view hostPath = {});
// Back to the state before any ViewFile (tests run viewers one after another).
void ResetViewer();

// ---------------------------------------------------------------------------------------------
// What the viewer's parts share
// ---------------------------------------------------------------------------------------------

// Line store and loading. With `hostPath` that host file is opened and `name` only names it;
// either way hostPath then holds the host file loaded.
void LoadFile(std::string_view name, std::string hostPath = {});
std::string ReadLine(uint16_t n);   // 1 <= n; a store failure is fatal
// A byte count for the status line, at most six characters: as it is up to 999999, else in
// the first of K, M, G, T, P (powers of 1024) that leaves at most five digits, rounded up.
std::string ByteCountText(int64_t bytes);

// Drawing.
void DrawTextRow(int r);
void RedrawText();
void DrawRuler();
void DrawStatusLine();
uint8_t StripeAttr(int textRow);   // 0x70 on odd text rows, 0x30 on even

// Status-row dialogue.
void ClearStatusLine();
void ShowStatusMessage(std::string_view text);
void ShowNotice(std::string_view text);
void PromptText(std::string_view prompt, bool& escaped, std::string& text);
void PromptNumber(std::string_view prompt, long low, long high, bool& escaped, long& value);
bool PromptYesNo(std::string_view prompt, char defaultAnswer);

// The double-framed window on rows 10 to 15, columns 20 to 60, that the paper prompt and the
// notice of a missing file stand in. The double frame stays in force: windows made later (the
// pick list) are framed so too. A window that cannot be made or shown sounds the alarm; the
// caller's texts then go straight onto the screen.
struct NoticeWindowData {
    Window window = nullptr;
    bool made = false;
    bool shown = false;
};
NoticeWindowData OpenNoticeWindow(uint8_t windowAttr, uint8_t frameAttr, uint8_t titleAttr, const std::string& title);
void CloseNoticeWindow(NoticeWindowData& notice);

[[noreturn]] void FatalError(std::string_view text);
void AlarmTone();
void CloseViewer();

// Set-up and the command loop.
void SetUpViewer();
void RunCommands();

// Search, go to line, markers.
void NewSearch();
void RepeatSearch();
void FindNext();
void GoToLine();
void SetMarker(int n);
void GoToMarker(int n);

// Printing.
void PrintRange();

// File choice.
void OpenFromList();
void OpenByName();
void ChooseStartFile();
