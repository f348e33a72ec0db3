// screen.h - the text-screen toolkit. Owns the current window, the text attribute, the frame
// characters, the line editor, the number entry, the yes/no question, the pick list, the
// disk-backed array and the string helpers the programs share. Writes go into the video
// memory of platform.h; nothing here moves the cursor or scrolls the screen unless asked.
// Rows and columns count from 1; texts are MIK bytes; attributes are background x 16 +
// foreground, 0x80 = blink.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Screen
// ---------------------------------------------------------------------------------------------

// Straight into screen memory, clipped at the right edge of the screen.
void WriteAt(std::string_view text, int row, int col, uint8_t attr);
// The same, relative to the interior of the current window (clipped at its right edge).
void WriteInWindow(std::string_view text, int row, int col, uint8_t attr);
void SetAttrAt(int count, int row, int col, uint8_t attr);
// Blanks the current window's interior (the whole screen when no window is shown) in the
// current text attribute; the cursor goes to its top-left corner.
void ClearWindow();
void SetForeground(int colour);   // 16 or more adds blink
void SetBackground(int colour);
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);
void CursorNormal();
void CursorBlock();
void CursorHidden();
void GotoXY(int row, int col);

// Frame characters of windows made from now on.
struct FrameChars {
    uint8_t vertical, horizontal, lowerRight, upperRight, lowerLeft, upperLeft;
};
inline constexpr FrameChars MikDoubleFrame{0xC7, 0xCD, 0xD8, 0xD7, 0xC8, 0xC9};
inline constexpr FrameChars MikSingleFrame{0xD3, 0xC4, 0xD9, 0xCF, 0xC0, 0xDA};
void SetFrameChars(const FrameChars& chars);
FrameChars CurrentFrameChars();

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

struct WindowData {
    int left = 1, top = 1, right = ScreenCols, bottom = ScreenRows;   // outer corners
    bool framed = false, clearOnShow = false, keepContents = false;
    uint8_t windowAttr = 0x07, frameAttr = 0x07, headerAttr = 0x07;
    std::string title;
    FrameChars frame{};
    bool shown = false;
    std::vector<Cell> under;      // what the window covers, saved by ShowWindow
    std::vector<Cell> contents;   // the window's own cells while hidden, when keepContents
    uint8_t savedAttr = 0x07;
    CursorState savedCursor;
};
using Window = WindowData*;

// False when there is not memory for it (the window stays unmade).
bool MakeWindow(Window& w, int left, int top, int right, int bottom, bool framed, bool clearOnShow,
                bool keepContents, uint8_t windowAttr, uint8_t frameAttr, uint8_t headerAttr,
                std::string_view title);
// Saves what the window covers, draws frame and title, makes its interior current.
bool ShowWindow(Window w);
// Restores what the top window covered; the window below becomes current.
bool HideTopWindow();
void DisposeWindow(Window& w);
// Scrolls the current window's interior by `lines` rows (up: text moves up).
enum class ScrollDirection { Up, Down };
void ScrollWindow(ScrollDirection direction, int lines);
// A copy of a screen rectangle, and putting it back.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<Cell> cells;
};
bool SaveRect(int left, int top, int right, int bottom, ScreenRect& rect);
void RestoreRect(const ScreenRect& rect);

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------------------------

bool KeyWaiting();                 // a keyboard key is queued (mouse buttons do not count)
void AwaitKey();                   // waits until a keyboard key is queued, taking nothing
uint16_t ReadKeyCode();            // the next key, keyboard alone (buttons are dropped)
uint16_t ReadKeyOrButton();        // the next key or mouse button (ButtonLeft, ...)
bool ButtonWaiting();              // a mouse button is held
bool MousePresent();
void ShowMouse();
void HideMouse();
void SetMouseTextCursor(uint16_t screenMask, uint16_t cursorMask);
// In the line editor, number entry and yes/no question: left button = Enter, right = Esc.
void EnableEditorMouse(bool on = true);

// The PC key codes the programs compare with are platform.h's (KeyEnter, KeyEsc, ...).

// ---------------------------------------------------------------------------------------------
// Line editor, number entry, yes/no question
// ---------------------------------------------------------------------------------------------

// Prompt at (row, col) in promptAttr, then a field of maxLen + 1 cells in fieldAttr holding
// `text` (cut to maxLen) as the default; control characters in the field show in ctrlAttr.
// The first printable key (code 32 or more, not 127) discards the default. Enter accepts with
// leading and trailing blanks removed; Esc restores the entry value and sets `escaped`.
void EditLine(std::string_view prompt, int row, int col, int maxLen, uint8_t promptAttr,
              uint8_t fieldAttr, uint8_t ctrlAttr, bool& escaped, std::string& text);
// The same for a number in low..high (low == high allows 0..65535). A bad entry beeps, or
// when prompt and field span 35 cells or more shows "Невалидно число. Натисни клавиш..." and
// waits for a key; editing goes on. Esc leaves `value` unchanged and sets `escaped`.
void EditNumber(std::string_view prompt, int row, int col, int maxLen, uint8_t promptAttr,
                uint8_t fieldAttr, long low, long high, bool& escaped, long& value);
// Writes prompt, " [", default, "] "; Y or N in either case, Enter = default, Esc = N.
bool AskYesNo(std::string_view prompt, int row, int col, uint8_t attr, char defaultAnswer);

// ---------------------------------------------------------------------------------------------
// Strings (MIK bytes; short strings of at most 255 bytes)
// ---------------------------------------------------------------------------------------------

inline constexpr size_t MaxShortString = 255;
std::string NumToStr(long value);
std::string PadRight(std::string_view s, size_t width);   // never cuts
std::string PadLeft(std::string_view s, size_t width);    // never cuts
std::string CenterText(std::string_view s, size_t width); // (width - length) div 2 blanks first
std::string TrimBlanks(std::string_view s);               // codes 0..32 off both ends
std::string Cut(std::string_view s, size_t width);        // the first `width` bytes
std::string ExpandTabs(std::string_view s, int tabWidth);  // result cut to 255
std::string FileNamePart(std::string_view path);           // after the last '\', '/' or ':'
std::string ShortenPath(std::string_view path);            // every element cut to 8.3

// Substring search with a skip table built once per pattern; the offset of the first match
// or 0xFFFF. FindPatternNoCase expects an upper-cased pattern and folds the text.
struct SkipTable {
    std::array<uint8_t, 256> shift{};
    std::string pattern;
};
void BuildSkipTable(std::string_view pattern, SkipTable& table);
uint16_t FindPattern(std::string_view text, const SkipTable& table);
uint16_t FindPatternNoCase(std::string_view text, const SkipTable& table);

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

// Opens the file for reading and closes it again; a file that cannot be opened counts as
// missing, a read-only one is there. Never ends the program. A file about to be created is tested
// for with NoShortForm, so a longer name sharing its 8.3 form does not count.
bool FileExists(std::string_view name, NameForms forms = NameForms::All);
// The test for a host file already resolved (the report a check program hands to its viewer),
// opened for reading alone: that report is still held, and may be read but not written.
bool FileExistsAtHostPath(const std::string& hostPath);
// Tries the name itself, then the program's own directory, then every PATH directory;
// `found` gets the name under which it exists.
bool FindOnPath(std::string_view name, std::string& found);

// The pick list: the entries matching `name` (a mask, or a directory) in one column at
// (col, firstRow..lastRow), six colours (window, frame, header, selected, marks, details).
// A plain name of an existing file is taken without a list. Esc, or no entry, leaves `name`
// empty. A list longer than the window shows "  за още  " in its frame.
struct PickColours {
    uint8_t window, frame, header, selected, marks, details;
};
bool PickFile(std::string& name, uint8_t attributes, int col, int firstRow, int lastRow,
              const PickColours& colours, bool showDetails, bool letterJump);

// ---------------------------------------------------------------------------------------------
// The disk-backed array: rows x cols elements of a fixed size, paged between memory (within
// a budget) and a swap file. Failures are kept for TakeArrayError (reading clears it).
// ---------------------------------------------------------------------------------------------

struct SwapArrayData;
using SwapArray = SwapArrayData*;
inline constexpr size_t DefaultSwapBudget = 8u << 20;
// The memory budget the next CreateSwapArray gets when asked for the default (tests shrink it).
void SetSwapBudget(size_t bytes);
size_t SwapBudget();
void CreateSwapArray(SwapArray& a, uint32_t rows, uint32_t cols, uint32_t elementSize,
                     std::string_view swapFileName, size_t memoryBudget);
void GetElement(SwapArray a, uint32_t row, uint32_t col, void* element);
void PutElement(SwapArray a, uint32_t row, uint32_t col, const void* element);
void DisposeSwapArray(SwapArray& a, bool eraseFile);
int TakeArrayError();

// ---------------------------------------------------------------------------------------------
// Time and sound
// ---------------------------------------------------------------------------------------------

void DelayMs(int ms);
void SoundOn(int hertz);   // frequencies below 19 Hz are ignored
void SoundOff();
void Beep();               // the bell of the editors

// One reset point for the toolkit's state between in-process program runs.
void ResetScreen();
