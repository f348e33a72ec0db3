// platform.h - how the programs meet their system, the same on Linux and Windows. Owns the
// video memory (an 80 x 25 array of cells), the console interface that shows it, reads keys and
// ends the program, with the system's console behind it (tests install the scripted console of
// scripted/), the PC key codes, DOS-style paths and drives, host files and text files, the run
// time's single exit path, the printer, the MIK code page and UTF-8. What a console is made of
// is in console_kit.h; what only platform/ uses, in its internal headers.
//
// Every file operation is checked here: a failure ends the run through RunError, so callers
// never test results. The few operations that must answer their caller instead take an
// `int* error` and report a DOS error code there (0 = none).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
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
// One Unicode character as UTF-8, at the end of `out`.
void AppendUtf8(std::string& out, char32_t c);
// MIK's own upper case, for names, searches and answers alike: a-z to A-Z and the small
// Cyrillic letters 0xA0-0xBF to their capitals 0x80-0x9F; every other byte unchanged.
constexpr uint8_t UpCaseChar(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xBF)) return static_cast<uint8_t>(c - 0x20);
    return c;
}
std::string UpCaseText(std::string_view s);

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

// UTF-8 as every reader of it here takes it (text, key scripts, the terminal's bytes): a lead
// byte C2..F4 and its continuation bytes, no overlong form, no surrogate, nothing above U+10FFFF.
// The number of bytes of the character a lead byte begins: 1 for ASCII, 2 to 4, or 0 for a byte
// that begins none (a continuation byte, C0, C1, F5..FF).
constexpr size_t Utf8Length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}
constexpr bool IsUtf8Continuation(uint8_t b) { return (b & 0xC0) == 0x80; }
// The character at the front of `bytes`. `length` is how many bytes it takes when `valid`;
// otherwise the bytes before the one that breaks it (at least 1), so a reader that skips them
// goes on at that byte.
struct Utf8Character {
    char32_t character = 0;
    size_t length = 0;
    bool valid = false;
};
constexpr Utf8Character DecodeUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const uint8_t lead = static_cast<uint8_t>(bytes[0]);
    const size_t length = Utf8Length(lead);
    if (length == 0) return {lead, 1, false};
    if (length == 1) return {lead, 1, true};
    constexpr uint8_t leadBits[5] = {0, 0, 0x1F, 0x0F, 0x07};
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t c = lead & leadBits[length];
    for (size_t k = 1; k < length; ++k) {
        if (k >= bytes.size() || !IsUtf8Continuation(static_cast<uint8_t>(bytes[k]))) return {c, k, false};
        c = (c << 6) | (static_cast<uint8_t>(bytes[k]) & 0x3F);
    }
    const bool valid = c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return {c, length, valid};
}

// A compile-time MIK text from a UTF-8 literal: a letter MIK lacks stops the build.
template <size_t N>
struct MikLiteral {
    char bytes[N]{};
    size_t length = 0;
    consteval MikLiteral(const char (&utf8)[N]) {
        const std::string_view text(utf8, N - 1);
        for (size_t i = 0; i < text.size();) {
            const Utf8Character c = DecodeUtf8(text.substr(i));
            const int b = c.valid ? MikByteOf(c.character) : -1;
            if (b < 0) throw "a character MIK cannot hold";
            bytes[length++] = static_cast<char>(b);
            i += c.length;
        }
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

// How a program ends: the exit code, the run-time error line ("" for a normal end) and the
// line that says what failed ("" when nothing is explained). The console in use ends the
// program with it (Console::EndProgram); a console that does not leave the process (the
// scripted one of the tests) throws it, so a test can look at the screen, the files and the
// exit code afterwards.
struct ProgramEnded {
    int exitCode;
    std::string message;
    std::string explanation = "";
};

// SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE (outside a printer write),
// SIGALRM, SIGXCPU and SIGXFSZ end the program through the exit steps with 128 + the signal
// number. The handlers only note the signal; every wait and every loop that works for long
// looks at it (CheckPendingSignal), and waits for a descriptor wake for it.
void InstallSignalHandlers();
void CheckPendingSignal();
bool SignalPending();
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
// PC key codes (scan code x 256 + character), as every console delivers them and the programs
// compare them. Ctrl-Break arrives as key code 0.
enum : uint16_t {
    KeyBreak = 0x0000,
    KeyEnter = 0x1C0D, KeyEsc = 0x011B, KeyBackspace = 0x0E08, KeyTab = 0x0F09, KeyShiftTab = 0x0F00,
    KeyUp = 0x4800, KeyDown = 0x5000, KeyLeft = 0x4B00, KeyRight = 0x4D00,
    KeyHome = 0x4700, KeyEnd = 0x4F00, KeyPgUp = 0x4900, KeyPgDn = 0x5100,
    KeyIns = 0x5200, KeyDel = 0x5300,
    KeyCtrlUp = 0x8D00, KeyCtrlDown = 0x9100, KeyCtrlLeft = 0x7300, KeyCtrlRight = 0x7400,
    KeyCtrlHome = 0x7700, KeyCtrlEnd = 0x7500, KeyCtrlPgUp = 0x8400, KeyCtrlPgDn = 0x7600,
    KeyCtrlIns = 0x9200, KeyCtrlDel = 0x9300,
    KeyF1 = 0x3B00, KeyF11 = 0x8500, KeyF12 = 0x8600,
};
// F1..F10 (F11 and F12 lie apart, as on the PC).
constexpr uint16_t FunctionKeyCode(int n) { return static_cast<uint16_t>((0x3B + n - 1) << 8); }
// The PC scan codes of the letter keys A..Z: Ctrl-letter is this x 256 + 1..26, Alt-letter
// this x 256 alone.
inline constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint16_t CtrlLetterKey(char upper) {
    return static_cast<uint16_t>(LetterScan[upper - 'A'] << 8 | (upper - 'A' + 1));
}
constexpr uint16_t AltLetterKey(char upper) { return static_cast<uint16_t>(LetterScan[upper - 'A'] << 8); }
// Alt with a digit '0'..'9': the PC gives Alt-1..Alt-9, Alt-0 the scan codes 0x78..0x81, not
// the digits' own.
constexpr uint16_t AltDigitKey(char digit) {
    return static_cast<uint16_t>((digit == '0' ? 0x81 : 0x78 + (digit - '1')) << 8);
}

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
    // The end of the program, after RunError or ExitProgram: a console takes the exit steps and
    // ends as its kind does (a terminal through LeaveProcess).
    [[noreturn]] virtual void EndProgram(const ProgramEnded& end) = 0;
};

// The console in use: the terminal (started on first use) unless a test installed a script.
Console& ActiveConsole();
// While the program works: the screen presented when it is due and a pending signal taken,
// through the console in use; before there is one, the signal alone.
void PresentWhileWorking();
// Standard input and output both reach the user's terminal (on Windows: the console); each
// console backend answers for its system.
bool StandardStreamsAreTerminal();
// The keyboard-break check: on in the check programs, off in the viewer. When on, Ctrl-Break
// ends the program with exit code 255 after the exit steps.
inline constexpr int ExitOnBreak = 255;
void SetBreakCheck(bool on);
bool BreakCheckOn();
// Reading that an Esc may stop: from `afterMs` after this call on, an Esc that comes from the
// keyboard (keys typed before stay queued) makes text files read as if they ended there.
// ReadingStopped tells whether one came; EndStoppableReading reads to the end again.
void StartStoppableReading(int afterMs);
bool ReadingStopped();
void EndStoppableReading();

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
// One name in its DOS 8.3 form, as DOS sees a longer host name: the part before the last dot
// cut to 8, the extension after it to 3, case kept (UpCaseText makes it DOS's). A leading dot
// starts a name, not an extension; "." and ".." stay.
std::string ShortElement(std::string_view element);

// Read finds every form of the name; Create (which truncates an existing file) finds no 8.3
// form. An existing file is only ever read: the programs never write to a file they did not
// create, so a read-only register or configuration serves as well as a writable one.
enum class OpenMode { Read, Create };

// A raw host file: opened, read, positioned, closed; every failure a run-time error unless
// the caller passed `error`. Open files are registered (by address: an open HostFile or
// TextFile is never copied or moved) so the exit steps can flush and close them.
struct HostFile {
    int fd = -1;
    std::string name;       // the DOS name it was opened under
    std::string hostPath;   // the host file that name resolved to
};
// Opens for reading (Read) or creates/truncates (Create). With `error` non-null a failure is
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
// Positional reads and writes: the file's own position is neither used nor moved, so a reader
// that jumps (the table reader, the swap file's pages) needs no seek. A read returns how many
// bytes came, fewer than n only at the end of the file; a write writes all n (a full disk is
// 101). With `error` non-null a failure is reported there, the DOS code of its errno, and
// handed over to be explained (explain.h) instead of ending the run.
size_t ReadHostFileAt(HostFile& f, int64_t position, void* buffer, size_t n, int* error = nullptr);
void WriteHostFileAt(HostFile& f, int64_t position, const void* buffer, size_t n, int* error = nullptr);
// The size of an open file (64-bit: files of 2 GiB and more too), or -1.
int64_t OpenFileSize(HostFile& f);
void CloseHostFile(HostFile& f);
// The host directory a host path lies in ("." for a bare name).
std::string HostDirectoryOf(const std::string& hostPath);
// A host path as it stands whatever the current directory is (a relative one joined to it).
std::string AbsoluteHostPath(const std::string& hostPath);
// A host path for the standard library's files and folders (the tools' and the tests'), which
// on Windows would read a narrow name in the ANSI code page, not as UTF-8.
std::filesystem::path HostFsPath(std::string_view hostPath);
std::string HostPathText(const std::filesystem::path& path);   // back to UTF-8
// A C stream on a host path, opened as std::fopen opens one (nullptr when it cannot be).
std::FILE* OpenHostStream(const std::string& hostPath, const char* mode);

// What a host path names, following symlinks: nothing (also when it cannot be looked at), a
// directory, or anything else (a file).
enum class HostKind { None, File, Directory };
HostKind HostKindOf(const std::string& hostPath);
// The entries of a host directory ("" is the current one) but "." and "..", sorted by their
// host names; empty when it cannot be read. An entry that cannot be looked at (gone since it
// was listed) is left out.
struct HostEntry {
    std::string name;       // the host name
    bool isDirectory = false;
    int64_t size = 0;
    int64_t modified = 0;   // seconds since 1970
};
std::vector<HostEntry> ListHostDirectory(const std::string& hostDir);
// A moment (seconds since 1970, as `modified`) in the host's local time.
std::tm LocalTimeOf(int64_t seconds);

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
// A file this run created is held against other runs while it is open: a second run that
// would create it ends with DOS code 5 before anything is emptied. Closed this way, the file
// stays held until LetGoOfFile names its host path or the program ends, as the check programs
// keep their report from being replaced before their viewer has read it.
void CloseTextKeepingHold(TextFile& t, int* error = nullptr);
void LetGoOfFile(const std::string& hostPath);
bool TextIsOpen(const TextFile& t);
// The exit steps: flush and close every open text and host file, and let go of the held ones.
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

// LPT1, as TAVRILON_LPT1 names it: "printer:" or "printer:NAME", the system's default or a
// named print queue, which gets each print as one job of Unicode text (sent when the print
// ends); "|command", a command started for each print that gets its raw bytes; otherwise a host
// path (a device, a FIFO or a file, appended to). Unset: the system's parallel port when there
// is one, otherwise "printer:". A device, FIFO or existing file is opened at start
// (StartPrinter), a file that is missing then at the first write; a printer that cannot be
// opened makes every write fail. PrinterWrite returns false when the bytes could not be
// written; a printer that is slow to take them is waited for. Every failed print leaves one
// explanation line for the program's end.
void StartPrinter();
// A print begins: its title (MIK, the file's name and the range) names a queue's job.
void BeginPrintJob(std::string_view mikTitle);
bool PrinterWrite(std::string_view bytes);
// The end of a print, also one cut short: a queue's job is handed over, a command's input
// ends and the command is waited for (at most 10 seconds, presenting the screen). False when
// the print has failed.
bool EndPrintJob();
void ClosePrinter();

// ---------------------------------------------------------------------------------------------
// One reset point for the platform's own state between in-process program runs.
// ---------------------------------------------------------------------------------------------
void ResetPlatform();
