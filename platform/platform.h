// platform.h - how the programs meet Linux. Owns the video memory (an 80 x 25 array of cells),
// the console that shows it and reads keys (a real terminal or a scripted one for tests),
// DOS-style paths and drives, host files and text files, the run time's single exit path,
// the printer and the MIK code page.
//
// Every file operation is checked here: a failure ends the run through RunError, so callers
// never test results. The few operations that must answer their caller instead take an
// `int* error` and report a DOS error code there (0 = none).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------
// MIK code page
// ---------------------------------------------------------------------------------------------

// The Unicode character that MIK byte b stands for (0x00-0x1F and 0x7F as the PC's glyphs).
char32_t MikToUnicode(uint8_t b);
// MIK text to UTF-8 and back (characters MIK cannot hold are dropped on the way in).
std::string MikToUtf8(std::string_view mik);
std::string Utf8ToMik(std::string_view utf8);
// MIK text as the screen shows it: control bytes and 0x7F as the PC's glyphs.
std::string MikGlyphsToUtf8(std::string_view mik);

// MIK 0xC0-0xFF: the box-drawing set, then Greek and mathematical signs as on the PC.
inline constexpr char32_t MikHighGlyphs[64] = {
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x2563, 0x2551, 0x255A, 0x2554, 0x2569,
    0x2566, 0x2560, 0x2550, 0x256C, 0x2510, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2116,
    0x00A7, 0x2557, 0x255D, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1,
    0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The MIK byte of a Unicode character, or -1 when MIK cannot hold it (characters below 0x80
// stand for themselves).
constexpr int MikByteOf(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(c - 0x0410 + 0x80);
    for (int k = 0; k < 64; ++k)
        if (MikHighGlyphs[k] == c) return 0xC0 + k;
    return -1;
}
inline int UnicodeToMik(char32_t c) { return MikByteOf(c); }

// A compile-time MIK text from a UTF-8 literal: a letter MIK lacks stops the build.
template <size_t N>
struct MikLiteral {
    char bytes[N]{};
    size_t length = 0;
    consteval MikLiteral(const char (&utf8)[N]) {
        size_t i = 0;
        while (i + 1 < N) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            char32_t cp;
            if (c < 0x80) { cp = c; i += 1; }
            else if ((c & 0xE0) == 0xC0) {
                cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F); i += 2;
            } else if ((c & 0xF0) == 0xE0) {
                cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6)
                   | (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
                i += 3;
            } else { throw "a character MIK cannot hold"; }
            bytes[length++] = static_cast<char>(MikOf(cp));
        }
    }
    static consteval int MikOf(char32_t cp) {
        int b = MikByteOf(cp);
        if (b < 0) throw "a character MIK cannot hold";
        return b;
    }
};
// Mik("Проверява се ЕГН ") is the MIK text as a std::string.
template <MikLiteral text>
inline const std::string& Mik() {
    static const std::string s(text.bytes, text.length);
    return s;
}
#define MIK(text) (Mik<MikLiteral(text)>())

// ---------------------------------------------------------------------------------------------
// The run time: one way out
// ---------------------------------------------------------------------------------------------

// DOS error codes and run-time error numbers the programs end with.
enum : int {
    DosFileNotFound = 2, DosPathNotFound = 3, DosTooManyFiles = 4, DosAccessDenied = 5,
    ErrReadPastEnd = 100, ErrDiskWrite = 101, ErrNotOpenForReading = 104, ErrNotOpenForWriting = 105,
    ErrDeviceNotReady = 152, ErrRangeCheck = 201, ErrOutOfMemory = 203, ErrInvalidRelease = 204,
    ErrArithmeticOverflow = 215,
};

// A failed check: the exit steps (screen presented once, terminal restored, every open file
// flushed and closed), then "Runtime error NNN at SSSS:OOOO." CR LF on standard output and exit
// code NNN. The two words of the location come from `at`, so different sites differ.
[[noreturn]] void RunError(int code, std::source_location at = std::source_location::current());
// A normal end or an explicit stop: the same exit steps without the message.
[[noreturn]] void ExitProgram(int code);
// The text RunError writes for a code and a place, without CR LF.
std::string RunErrorText(int code, std::source_location at);

// Under a scripted console the program does not leave the process: ExitProgram and RunError
// run the exit steps and then throw this, so a test can look at the screen, the files and
// the exit code afterwards. `message` holds the run-time error line ("" for a normal end),
// `explanation` the line that says what failed ("" when nothing is explained).
struct ProgramEnded {
    int exitCode;
    std::string message;
    std::string explanation = "";
};

// SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE (outside a printer write),
// SIGALRM, SIGXCPU and SIGXFSZ end the program through the exit steps with 128 + the signal
// number. The handlers only note the signal; every wait and every loop that works for long
// looks at it (CheckPendingSignal), and waits on a descriptor wake for it (WaitForDescriptor).
void InstallSignalHandlers();
void CheckPendingSignal();
bool SignalPending();
// Waits until fd is ready for `events` (POLLIN, POLLOUT) or timeoutMs (-1: no limit) have
// passed; true when it is ready. A terminating signal, also one that came just before the
// wait, ends the program instead.
bool WaitForDescriptor(int fd, short events, int timeoutMs);
// What each program does first, before it opens any file or starts the terminal: the signal
// handlers, then the printer device.
void StartProgram();

// ---------------------------------------------------------------------------------------------
// Video memory and the console
// ---------------------------------------------------------------------------------------------

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenCols = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};
using ScreenCells = std::array<std::array<Cell, ScreenCols>, ScreenRows>;   // [row-1][col-1]

enum class CursorShape : uint8_t { Normal, Block, Hidden };
struct CursorState {
    int row = 1, col = 1;   // 1-based
    CursorShape shape = CursorShape::Normal;
};

// The program's video memory and its cursor. Toolkit writes go here; the console shows it.
inline ScreenCells Screen;
inline CursorState Cursor;

// Mouse buttons as ReadKeyOrButton delivers them.
enum : uint16_t { ButtonLeft = 0xEF00, ButtonRight = 0xEE00, ButtonBoth = 0xED00 };
inline bool IsMouseButton(uint16_t code) {
    return code == ButtonLeft || code == ButtonRight || code == ButtonBoth;
}
// Ctrl-Break arrives as key code 0.
inline constexpr uint16_t KeyBreak = 0x0000;

// The mouse pointer as a PC mouse driver keeps it. It starts hidden; every hide needs a show
// before it shows again, and a show while it is shown counts for nothing, so nested
// hide-and-show pairs leave it as they found it. On the text screen it is the cell under it
// (character + attribute x 256) AND screenMask XOR cursorMask: a screenMask of 0 shows the
// character and attribute of cursorMask alone.
struct MousePointer {
    int showCount = -1;                                  // shown at 0
    uint16_t screenMask = 0x77FF, cursorMask = 0x7700;   // the drivers' default: colours inverted
    bool Shown() const { return showCount == 0; }
    void Show() { showCount = showCount < 0 ? showCount + 1 : 0; }
    void Hide() { --showCount; }
    Cell Over(Cell under) const {
        const int word = ((under.ch | under.attr << 8) & screenMask) ^ cursorMask;
        return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    }
};

// What a program talks to: the terminal, or a script in tests. Every wait presents the screen.
class Console {
public:
    virtual ~Console() = default;
    virtual void Present() = 0;                 // show Screen now
    virtual void PresentIfDue() = 0;            // while working: at most every 50 ms
    // Keys, and mouse buttons as ButtonLeft/Right/Both codes, in the order they came.
    virtual bool InputWaiting() = 0;
    virtual uint16_t ReadInput() = 0;           // waits for the next key or button
    // The keyboard alone, as the PC keeps its keyboard buffer apart from the mouse's presses.
    virtual bool KeyWaiting() = 0;              // a key is queued; buttons do not count
    // Waits until a key is queued and no mouse button is held, taking nothing: buttons that
    // come meanwhile stay queued in their place.
    virtual void WaitForKey() = 0;
    virtual bool ButtonHeld() = 0;              // a mouse button is down now
    // The pointer, drawn over the cell where the mouse is; never written into Screen.
    virtual void ShowPointer() = 0;
    virtual void HidePointer() = 0;
    virtual void ShapePointer(uint16_t screenMask, uint16_t cursorMask) = 0;
    virtual bool MousePresent() = 0;
    virtual void DelayMs(int ms) = 0;           // the clock moves on; keys stay queued
    virtual uint64_t NowMs() = 0;
    virtual void Bell() = 0;                    // the bell byte on standard output
    virtual void SoundOn(int hertz) = 0;
    virtual void SoundOff() = 0;
    virtual void Restore() = 0;                 // present once, terminal back to normal
    virtual bool IsScripted() const { return false; }
};

// The console in use: the terminal (started on first use) unless a test installed a script.
Console& ActiveConsole();
// Tests: install a console (nullptr goes back to the terminal). Not owned.
void SetConsole(Console* console);
// The keyboard-break check: on in the check programs, off in the viewer. When on, Ctrl-Break
// ends the program with exit code 255 after the exit steps.
void SetBreakCheck(bool on);
bool BreakCheckOn();

// Translation of terminal input to PC key codes (scan code x 256 + character).
// `cursesKey` is what ncursesw's wget_wch returned: a function key (isFunctionKey) or a
// character. `alt` is set when an ESC came right before it. Returns -1 for input to ignore.
int PcKeyFromTerminal(uint32_t cursesKey, bool isFunctionKey, bool alt);

// ---------------------------------------------------------------------------------------------
// Paths, drives and host files
// ---------------------------------------------------------------------------------------------

// Which forms of a host name the last component of a DOS name may match. Directories always
// match all three (exactly, without regard to case, the 8.3 form of a longer name); so does a
// file opened to be read. A file that is created, truncated or appended to, or tested for
// before it is created, matches only exactly or without regard to case: "tavrilon.txt" is
// never the host's "tavrilon_2023.txt".
enum class NameForms { All, NoShortForm };

// The host path for a DOS name (MIK bytes, "C:\DIR\FILE.EXT", relative or "/host/path"):
// drive mapping, case-insensitive and 8.3 lookup of every component. For a name that does
// not exist the last component is kept as written (so it can be created). Returns "" and
// sets *error (3 for a missing directory or an unmapped drive) when it cannot be resolved.
std::string HostPath(std::string_view dosName, int* error, NameForms lastForms = NameForms::All);
// The host folder of a drive letter (TAVRILON_DRIVE_X, or HOME for C:), "" when the drive does
// not exist.
std::string DriveRoot(char letter);

// Read and ReadWrite find every form of the name; Create (which truncates an existing file)
// finds no 8.3 form.
enum class OpenMode { Read, ReadWrite, Create };

// A raw host file: opened, read, positioned, closed; every failure a run-time error unless
// the caller passed `error`. Open files are registered (by address: an open HostFile or
// TextFile is never copied or moved) so the exit steps can flush and close them.
struct HostFile {
    int fd = -1;
    std::string name;       // the DOS name it was opened under
    std::string hostPath;   // the host file that name resolved to
};
// Opens (Read / ReadWrite) or creates/truncates (Create). With `error` non-null a failure is
// reported there (and the file stays closed) instead of ending the run. `forms` narrows the
// lookup of an existing file's name (Create always takes NoShortForm).
//
// Every open is made without blocking and checked with fstat: anything but a regular file (a
// directory, a FIFO, a socket, a device) is refused with 5, so no open or read waits for a
// writer that never comes. Creating opens without truncating, checks, then truncates: in a
// world-writable sticky directory a symlink and a file owned by neither the user nor the
// directory's owner are refused too; a refused file keeps its contents.
void OpenHostFile(HostFile& f, std::string_view dosName, OpenMode mode, int* error = nullptr,
                  NameForms forms = NameForms::All);
// The same for a host file already resolved (a file created earlier in the run, opened again:
// the very file, whatever case twins lie beside it). `dosName` is only its name.
void OpenHostPath(HostFile& f, std::string_view dosName, const std::string& hostPath, OpenMode mode,
                  int* error = nullptr);
// Reads up to n bytes at the current position; returns how many came (0 at the end).
size_t ReadHostFile(HostFile& f, void* buffer, size_t n);
void WriteHostFile(HostFile& f, const void* buffer, size_t n);
void SeekHostFile(HostFile& f, int64_t position);
int64_t HostFileSize(HostFile& f);
void CloseHostFile(HostFile& f);
// The host directory a host path lies in ("." for a bare name).
std::string HostDirectoryOf(const std::string& hostPath);
// A host path as it stands whatever the current directory is (a relative one joined to it).
std::string AbsoluteHostPath(const std::string& hostPath);

// The disk-backed array's swap file, a private copy of personal data. Under its name only when
// the name is free or holds this user's own regular file that no other viewer has locked (that
// file is then removed and made anew, mode 0600, locked); a name that holds anything else (a
// symlink, FIFO, socket, device, another user's file) is left alone and the file has no name
// (O_TMPFILE, or a private name removed at once). A directory under the name is error 5.
struct SwapFile {
    HostFile file;          // file.hostPath: the name it lies under, "" when it has none
    bool named = false;     // lies under its name, which it erases at the end
    bool keepName = false;  // the program leaves it on purpose
    uint64_t device = 0, inode = 0;
};
void CreateSwapFile(SwapFile& s, std::string_view dosName, int* error);
// Closes it; with `erase` its name goes too, while the name still refers to it. Returns the
// DOS code of a failed erase (0 = none).
int CloseSwapFile(SwapFile& s, bool erase);
// The exit steps erase the names of the swap files still open, except after this call: the
// one way out that leaves the swap file behind (Esc in the viewer's pick list).
void KeepSwapFilesAtExit();
void EraseSwapFilesAtExit();

// errno to the DOS codes the programs report (2, 3, 4, 5; others 5).
int DosErrorFromErrno(int err);

// A text file as the programs use it: CR ends a line and an LF right after it belongs to the
// line end; a lone LF is an ordinary byte; Ctrl-Z ends reading; written lines end in CR LF;
// a line read into a string of capacity n takes n bytes and skips the rest.
struct TextFile {
    HostFile file;
    bool forWriting = false;
    bool atCtrlZ = false;
    std::vector<uint8_t> buffer;
    size_t pos = 0, filled = 0;
};
inline constexpr size_t DefaultTextBuffer = 128;
// Names longer than 79 characters are cut to 79 before use.
void CreateText(TextFile& t, std::string_view dosName, size_t bufferSize = DefaultTextBuffer,
                int* error = nullptr);
void OpenTextForReading(TextFile& t, std::string_view dosName,
                        size_t bufferSize = DefaultTextBuffer, int* error = nullptr);
// For reading, the host file already resolved (see OpenHostPath).
void OpenTextAtHostPath(TextFile& t, std::string_view dosName, const std::string& hostPath,
                        size_t bufferSize = DefaultTextBuffer, int* error = nullptr);
bool TextAtEnd(TextFile& t, int* error = nullptr);   // end of data, or a Ctrl-Z next
std::string ReadTextLine(TextFile& t, size_t capacity = 255, int* error = nullptr);
// The same into `line`, whose storage is reused (a loop over a large file allocates once).
void ReadTextLine(TextFile& t, std::string& line, size_t capacity, int* error);
void WriteText(TextFile& t, std::string_view bytes);
void WriteTextLine(TextFile& t, std::string_view bytes);   // bytes, then CR LF
void CloseText(TextFile& t, int* error = nullptr);
bool TextIsOpen(const TextFile& t);
// The exit steps: flush and close every open text and host file.
void CloseAllOpenFiles();

// The program's own directory (host path) and PATH's directories, for FindOnPath.
std::string ProgramDirectory();
// The character between the folders of PATH.
#ifdef _WIN32
inline constexpr char PathListSeparator = ';';
#else
inline constexpr char PathListSeparator = ':';
#endif

// ---------------------------------------------------------------------------------------------
// Printer
// ---------------------------------------------------------------------------------------------

// LPT1: the host path in TAVRILON_LPT1 (a device, a FIFO or a file, appended to), "|command"
// to pipe into a command, or /dev/lp0. A device, FIFO or existing file is opened at start
// (StartPrinter), a file that is missing then at the first write, a command at the first
// write of each job; a printer that cannot be opened makes every write fail. Returns false
// when the bytes could not be written; a printer that is slow to take them is waited for.
void StartPrinter();
bool PrinterWrite(std::string_view bytes);
// The end of a print command: a command printer is closed, which hands the job over.
void EndPrintJob();
void ClosePrinter();

// ---------------------------------------------------------------------------------------------
// One reset point for the platform's own state between in-process program runs.
// ---------------------------------------------------------------------------------------------
void ResetPlatform();
