// The terminal console: the video memory drawn with ncursesw at the top-left corner of the
// terminal with the mouse pointer over it, keys and mouse buttons read as PC codes, the PC
// speaker where the Linux console has one. ncursesw owns every escape sequence, in both
// directions, but these: the key strings of common terminals (posix_key_strings.cpp, handed
// to ncurses), the terminal strings dropped from the input (SkipTerminalString), the request to
// resize the window (AskToGrow) and xterm's request for every mouse movement (SetMotionReports).
#include "platform/posix_terminal.h"

#include <curses.h>
#include <term.h>

#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <thread>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int EscDelayMs = 25;        // ESC + letter within this is Alt-letter
constexpr int Utf8GapMs = 25;         // the bytes of one character come together
constexpr size_t MaxSequence = 256;   // an unknown escape sequence longer than this is not one
constexpr int StringGapMs = 100;      // a terminal string that pauses longer was cut short
constexpr size_t MaxString = 4096;    // and so was one longer than this

int NextByte(int timeoutMs) {
    wtimeout(stdscr, timeoutMs);
    return wgetch(stdscr);
}

void Push(std::deque<uint16_t>& keys, int code) {
    if (code >= 0) keys.push_back(static_cast<uint16_t>(code));
}

// The bytes after ESC that begin a terminal string rather than a key: OSC "]", DCS "P",
// APC "_", PM "^" and SOS "X".
bool BeginsTerminalString(int c) {
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

}  // namespace

void TerminalInput::Start() {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // UTF-8 needs all eight bits: ncurses strips the eighth when the input looked 7-bit at
    // start (always so for a pipe).
    meta(stdscr, TRUE);
    set_escdelay(EscDelayMs);
    DefineKeyStrings();
    mouseButtons = {};
    motion = false;
    mousePlace = {};
    AskForReports();
    mouseinterval(0);   // presses and releases as they come, no click timing
}

void TerminalInput::ReportMotion(bool on) {
    motion = on;
    AskForReports();
}

void TerminalInput::AskForReports() {
    const mmask_t buttonReports = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED
                                  | BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON3_CLICKED;
    mousemask(buttonReports | (motion ? REPORT_MOUSE_POSITION : 0), nullptr);
}

TerminalInput::Event TerminalInput::Read(int timeoutMs, std::deque<uint16_t>& keys) {
    // Read byte by byte, not with wget_wch: after an invalid UTF-8 byte wget_wch drops every
    // character that follows it in the same read, and waits for bytes that never come.
    const int c = NextByte(timeoutMs);
    if (c == ERR) return Event::Nothing;
    if (c == KEY_RESIZE) return Event::Resize;
    if (c == KEY_MOUSE) ReadMouse(keys);
    else if (IsKeyStringCode(c)) Push(keys, PcKeyOfKeyString(c));
    else if (c >= KEY_MIN) Push(keys, PcKeyFromTerminal(static_cast<uint32_t>(c), true, false));
    else if (c == 0x1B) return ReadAfterEscape(keys);
    else if (c >= 0x80) ReadHighByte(c, keys);
    else Push(keys, PcKeyFromTerminal(static_cast<uint32_t>(c), false, false));
    return Event::Input;
}

// ncurses has already waited EscDelayMs for a known key sequence, so whatever belongs to the
// ESC is in its buffer by now.
TerminalInput::Event TerminalInput::ReadAfterEscape(std::deque<uint16_t>& keys) {
    const int c = NextByte(0);
    if (c == ERR) {
        keys.push_back(KeyEsc);
        return Event::Input;
    }
    if (BeginsTerminalString(c)) {
        // ESC P is Alt-Shift-P as well as the start of a DCS string: a string only when its
        // next byte is there already, as in a terminal's answer or a paste; typed, the pair
        // comes alone.
        const int first = NextByte(0);
        if (first != ERR) return SkipTerminalString(c, first) ? Event::Resize : Event::Input;
    }
    if (c == '[' || c == 'O') {
        // A sequence ncurses does not know (a key this terminal's entry lacks): dropped whole,
        // so its bytes do not arrive as typed characters. ESC O alone is Alt-O.
        if (!SkipSequence() && c == 'O') Push(keys, PcKeyFromTerminal('O', false, true));
        return Event::Input;
    }
    if (c < 0x80) {
        const int alt = PcKeyFromTerminal(static_cast<uint32_t>(c), false, true);
        if (alt >= 0) {
            keys.push_back(static_cast<uint16_t>(alt));
            return Event::Input;
        }
    }
    // Esc, then a key of its own that came quickly after it.
    keys.push_back(KeyEsc);
    ungetch(c);
    return Event::Input;
}

// The rest of a CSI or SS3 sequence: parameter and intermediate bytes, then one final byte.
// Returns false when nothing followed the introducer.
bool TerminalInput::SkipSequence() {
    for (size_t n = 0; n < MaxSequence; ++n) {
        const int c = NextByte(0);
        if (c == ERR) return n > 0;
        if (c >= 0x40 && c <= 0x7E) return true;
        if (c < 0x20 || c > 0x3F) {   // not part of a sequence: a key of its own
            ungetch(c);
            return true;
        }
    }
    return true;
}

// An OSC, DCS, APC, PM or SOS string from its first byte on, up to its terminator: ST (ESC \),
// or BEL for OSC. One that pauses longer than StringGapMs or runs past MaxString bytes was cut
// short and ends there; what follows is read as keys. Returns true when the terminal changed
// size meanwhile.
bool TerminalInput::SkipTerminalString(int introducer, int first) {
    bool resized = false;
    int c = first;
    for (size_t n = 1;; ++n) {
        if (c == KEY_RESIZE) resized = true;
        if ((c == 0x07 && introducer == ']') || n >= MaxString) break;
        const bool escape = c == 0x1B;
        c = NextByte(StringGapMs);
        if (c == ERR || (escape && c == '\\')) break;
    }
    return resized;
}

// A byte of 0x80 or above: a UTF-8 character, or the 8-bit meta form of an Alt key, which is
// U+00C0..U+00FF in UTF-8 or, from a terminal that does not encode it, a byte 0xC0..0xFF alone.
// Cyrillic letters (U+0400..U+04FF) stay letters.
void TerminalInput::ReadHighByte(int lead, std::deque<uint16_t>& keys) {
    char32_t character;
    switch (ReadUtf8(lead, character)) {
    case Utf8::Character:
        Push(keys, IsMetaCharacter(character) ? PcKeyOfMetaCharacter(character)
                                              : PcKeyFromTerminal(character, false, false));
        break;
    case Utf8::Lone:
        if (IsMetaCharacter(static_cast<char32_t>(lead)))
            Push(keys, PcKeyOfMetaCharacter(static_cast<char32_t>(lead)));
        break;
    case Utf8::Broken:
        break;
    }
}

// Lone: a byte that begins no UTF-8 character, or a lead byte with nothing after it. Broken: a
// character cut short by another byte, or not valid UTF-8.
TerminalInput::Utf8 TerminalInput::ReadUtf8(int lead, char32_t& character) {
    const size_t length = Utf8Length(static_cast<uint8_t>(lead));
    if (length < 2) return Utf8::Lone;   // a stray continuation byte or no UTF-8 at all
    std::string bytes(1, static_cast<char>(lead));
    while (bytes.size() < length) {
        const int c = NextByte(Utf8GapMs);
        if (c == ERR) return bytes.size() == 1 ? Utf8::Lone : Utf8::Broken;
        if (c >= KEY_MIN || !IsUtf8Continuation(static_cast<uint8_t>(c))) {   // cut short
            ungetch(c);
            return Utf8::Broken;
        }
        bytes += static_cast<char>(c);
    }
    const Utf8Character decoded = DecodeUtf8(bytes);
    character = decoded.character;
    return decoded.valid ? Utf8::Character : Utf8::Broken;
}

void TerminalInput::ReadMouse(std::deque<uint16_t>& keys) {
    // Reports that came close together arrive as one KEY_MOUSE, and getmouse hands them out
    // newest first.
    std::vector<MEVENT> reports;
    MEVENT event;
    while (getmouse(&event) == OK) reports.push_back(event);
    for (auto r = reports.rbegin(); r != reports.rend(); ++r) {
        mousePlace = {r->y, r->x};
        TakeMouseReport(static_cast<uint32_t>(r->bstate), keys);
    }
}

namespace {

// The buttons among a report's bits: BUTTON1 is the left one, BUTTON3 the right one.
unsigned ButtonsOf(uint32_t report, mmask_t left, mmask_t right) {
    return (report & left ? MouseButtons::Left : 0) | (report & right ? MouseButtons::Right : 0);
}

}  // namespace

void TerminalInput::TakeMouseReport(uint32_t s, std::deque<uint16_t>& keys) {
    const unsigned pressed = ButtonsOf(s, BUTTON1_PRESSED, BUTTON3_PRESSED);
    const unsigned clicked = ButtonsOf(s, BUTTON1_CLICKED, BUTTON3_CLICKED);
    const unsigned released = ButtonsOf(s, BUTTON1_RELEASED, BUTTON3_RELEASED);
    mouseButtons.Take(pressed | clicked, (mouseButtons.Held() | pressed) & ~released, keys);
}

// ---------------------------------------------------------------------------------------------
// The console
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int GrowWaitMs = 300;   // a terminal asked to grow gets this long for it

// How a PC attribute looks on this terminal.
struct Look {
    attr_t attr = A_NORMAL;
    short pair = 0;
};

// PC colour order (blue 1, green 2, red 4) to the terminal's (red 1, green 2, blue 4).
short CursesColour(int pc) {
    constexpr short base[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return static_cast<short>(base[pc & 7] + (pc & 8));
}

bool LocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void UseUtf8Locale() {
    if (std::setlocale(LC_CTYPE, "") && LocaleIsUtf8()) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// tigetstr's answer names a string of the entry: it is null for one the entry lacks and -1
// for a name that is no string capability.
bool IsTerminfoString(const char* text) { return text != nullptr && text != reinterpret_cast<char*>(-1); }

// Asked of terminfo before newterm: a newterm that fails keeps memory it never gives back.
bool UsableTerminal(const char* type) {
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) return false;
    const bool canAddressCursor = IsTerminfoString(tigetstr("cup"));
    del_curterm(cur_term);
    return canAddressCursor;
}

SCREEN* OpenTerminal(const char* type) {
    if (!UsableTerminal(type)) return nullptr;
    SCREEN* screen = newterm(type, stdout, stdin);
    if (screen) set_term(screen);
    return screen;
}

// Echo and line editing back on even if the shell's own modes lacked them at start.
void EnsureCookedTerminal() {
    termios modes {};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    // Only the flags set here are compared: the structure's padding is never written.
    const tcflag_t lflag = modes.c_lflag, iflag = modes.c_iflag, oflag = modes.c_oflag;
    modes.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    modes.c_iflag |= ICRNL;
    modes.c_oflag |= OPOST | ONLCR;
    if (modes.c_lflag != lflag || modes.c_iflag != iflag || modes.c_oflag != oflag)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
}

// The terminal reports the mouse as xterm does (ESC [ M or ESC [ <), and so understands
// xterm's mouse modes.
bool XtermMouse() {
    const char* kmous = tigetstr("kmous");
    return has_mouse() && IsTerminfoString(kmous) && std::strncmp(kmous, "\x1b[", 2) == 0;
}

bool HasAlternateScreen() { return IsTerminfoString(tigetstr("smcup")); }

// A string of the terminal's terminfo entry, where the entry has it.
void PutTerminfo(const char* text) {
    if (IsTerminfoString(text)) tputs(text, 1, std::putchar);
}

// Bytes for the terminal that ncurses has no call for. ncurses writes its own at once, so the
// order holds.
void WriteToTerminal(const char* bytes) {
    std::fputs(bytes, stdout);
    std::fflush(stdout);
}

// Standard input that can never bring a key again (a closed terminal, /dev/null, a file read
// to its end). Asked only after a wait that ended early with nothing read.
bool InputClosed() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    if (!(p.revents & POLLIN)) return true;   // hung up, with nothing left to read
    unsigned char byte;
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) ungetch(byte);   // a byte after all: ncurses reads it next
    return n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
}

static_assert(ExitOnHangUp == 128 + SIGHUP, "a terminal that can bring no key is one that hung up");

class TerminalConsole final : public HostConsole {
public:
    explicit TerminalConsole(SCREEN* s);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    bool MousePresent() override { return has_mouse(); }
    void Bell() override;
    void SoundOn(int hertz) override;
    void SoundOff() override;
    void Restore() override;

private:
    // The screen: cells in the looks of SetUpColours, on a terminal asked to grow when it is too
    // small, and the last screen left behind where there is no alternate screen.
    void SetUpColours();
    cchar_t Glyph(const Cell& cell) const;
    void WriteRow(int row) override;
    void WriteCell(CellPlace place, Cell cell) override;
    void PlaceCursor(CursorShape shape, int row, int col) override;
    Size ConsoleSize() const override { return {LINES, COLS}; }
    void AskToGrow();
    void WriteEnlargeRequest(const std::wstring& text) override;
    void Refresh() override;
    void LeaveLastScreen();
    // The keyboard and the mouse.
    bool Pump(int timeoutMs) override;
    bool MouseButtonDown() const override { return input.ButtonDown(); }
    CellPlace MousePlace() const override { return input.MousePlace(); }
    void SetMotionReports(bool on);

    SCREEN* screen;
    bool active = true;   // between the start (or a later Present) and Restore
    bool growAsked = false;   // asked to grow since the terminal was last large enough
    bool growing = false;     // waiting for the size asked for
    TerminalInput input;
    std::array<Look, 256> looks{};
    bool speakerOn = false;
    bool xtermMouse = false;
};

TerminalConsole::TerminalConsole(SCREEN* s) : screen(s) {
    input.Start();
    xtermMouse = XtermMouse();   // ncurses knows the mouse once Start has asked for reports
    SetUpColours();
    werase(stdscr);
}

TerminalConsole::~TerminalConsole() {
    Restore();
    delscreen(screen);
}

void TerminalConsole::SetUpColours() {
    // Attribute bits: background x 16 + foreground, 0x80 blink; the background has 8 colours.
    const bool colour = has_colors() && start_color() == OK;
    const bool sixteen = colour && COLORS >= 16 && COLOR_PAIRS > 8 * 16;
    const bool eight = colour && !sixteen && COLORS >= 8 && COLOR_PAIRS >= 8 * 8;
    // Pair 0 stands for light grey on black, PC attribute 0x07, which then needs no pair of
    // its own; it is made explicit so a terminal with a light background shows it too.
    if (eight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int a = 0; a < 256; ++a) {
        const int fg = a & 0x0F, bg = (a >> 4) & 7;
        Look& look = looks[a];
        if (a & 0x80) look.attr |= A_BLINK;
        if (sixteen) {
            look.pair = static_cast<short>(1 + bg * 16 + fg);
        } else if (eight) {
            look.pair = static_cast<short>(bg * 8 + ((fg & 7) ^ 7));
            if (fg & 8) look.attr |= A_BOLD;
        } else {
            if (fg & 8) look.attr |= A_BOLD;
            if (bg != 0) look.attr |= A_REVERSE;
        }
        if (look.pair != 0) init_pair(look.pair, CursesColour(sixteen ? fg : fg & 7), CursesColour(bg));
    }
}

cchar_t TerminalConsole::Glyph(const Cell& cell) const {
    const wchar_t character[2] = {static_cast<wchar_t>(MikToUnicode(cell.ch)), L'\0'};
    const Look& look = looks[cell.attr];
    cchar_t glyph;
    setcchar(&glyph, character, look.attr, look.pair, nullptr);
    return glyph;
}

void TerminalConsole::WriteRow(int row) {
    std::array<cchar_t, ScreenCols> cells;
    for (int col = 0; col < ScreenCols; ++col) cells[col] = Glyph(Screen[row][col]);
    mvwadd_wchnstr(stdscr, row, 0, cells.data(), ScreenCols);
}

void TerminalConsole::WriteCell(CellPlace place, Cell cell) {
    const cchar_t glyph = Glyph(cell);
    mvwadd_wchnstr(stdscr, place.row, place.col, &glyph, 1);
}

// While the pointer is shown the terminal reports every movement, so that the pointer follows
// the mouse; hidden, it reports the buttons alone. ncurses asks an xterm for button reports
// only (mode 1000) whatever the mask, so mode 1003 is asked here, after ncurses' request:
// xterm has one mouse mode, and the later request wins. Leaving 1003 turns every report off,
// so ncurses asks for the buttons again after it.
void TerminalConsole::SetMotionReports(bool on) {
    if (on == input.MotionReported()) return;
    if (!on && xtermMouse) WriteToTerminal("\x1b[?1003l");
    input.ReportMotion(on);
    if (on && xtermMouse) WriteToTerminal("\x1b[?1003h");
}

void TerminalConsole::PlaceCursor(CursorShape shape, int row, int col) {
    constexpr int visibility[] = {1, 2, 0};   // Normal, Block, Hidden
    curs_set(visibility[static_cast<int>(shape)]);
    wmove(stdscr, row, col);
}

// A terminal too small for the screen is asked to grow to it, once each time it becomes too
// small (xterm's window operation, which PuTTY, mintty and others honour too; never to fewer
// rows or columns than it has), and given GrowWaitMs for it. Keys typed meanwhile stay queued.
void TerminalConsole::AskToGrow() {
    char request[32];
    std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(LINES, ScreenRows),
                  std::max(COLS, ScreenCols));
    WriteToTerminal(request);
    growing = true;
    PumpFor(GrowWaitMs, [this] { return !TooSmall(); });
    growing = false;
}

void TerminalConsole::WriteEnlargeRequest(const std::wstring& text) {
    werase(stdscr);
    mvwaddnwstr(stdscr, 0, 0, text.c_str(), COLS);
    curs_set(0);
}

void TerminalConsole::Refresh() {
    active = true;   // after Restore, a refresh takes the terminal back
    if (TooSmall() && !growAsked) {
        growAsked = true;
        AskToGrow();
    }
    if (!TooSmall()) growAsked = false;
    ShowScreen();
    wrefresh(stdscr);
    // After the refresh: the first refresh after Restore asks for button reports again.
    SetMotionReports(pointer.Shown());
}

bool TerminalConsole::Pump(int timeoutMs) {
    if (inputClosed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        CheckPendingSignal();
        return false;
    }
    const uint64_t start = NowMs();
    const size_t before = keys.size();
    const TerminalInput::Event event = input.Read(timeoutMs, keys);
    if (event == TerminalInput::Event::Resize) {
        werase(stdscr);
        ForgetShown();
        if (!growing) Present();   // AskToGrow's caller presents once the wait is over
    }
    CheckBreak(keys, before);
    CheckLeaveAtEnlargeRequest(before);
    if (event == TerminalInput::Event::Input && FollowMouse()) wrefresh(stdscr);
    CheckPendingSignal();
    if (event != TerminalInput::Event::Nothing) return true;
    if (timeoutMs > 0 && NowMs() - start < static_cast<uint64_t>(timeoutMs) / 2 && InputClosed())
        inputClosed = true;
    return false;
}

void TerminalConsole::Bell() {
    std::fputc('\a', stdout);
    std::fflush(stdout);
}

void TerminalConsole::SoundOn(int hertz) {
    // KIOCSOUND takes the timer's divisor of its 1193180 Hz clock.
    if (hertz > 0 && ioctl(STDOUT_FILENO, KIOCSOUND, 1193180 / hertz) == 0) {
        speakerOn = true;
        ToneStarted();
    } else {
        BellForTone();
    }
}

void TerminalConsole::SoundOff() {
    if (speakerOn) ioctl(STDOUT_FILENO, KIOCSOUND, 0);
    speakerOn = false;
    ToneEnded();
}

void TerminalConsole::Restore() {
    if (!active) return;
    SoundOff();
    Present();
    SetMotionReports(false);
    const bool keepsLastScreen = !HasAlternateScreen();
    // With colours of its own ncurses clears the terminal's last row as it ends, in the default
    // colours; with the default colours in use it leaves that row alone.
    if (keepsLastScreen) use_default_colors();
    endwin();   // leaves the alternate screen, shows the cursor, puts back the shell's modes
    active = false;
    EnsureCookedTerminal();
    if (keepsLastScreen) {
        LeaveLastScreen();
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);   // pair 0 as at the start
    }
}

// Where the terminal has no alternate screen the program's last screen stays as drawn, and the
// shell goes on below it in the terminal's default colours. endwin has left the cursor at the
// start of the terminal's last row.
void TerminalConsole::LeaveLastScreen() {
    PutTerminfo(tigetstr("sgr0"));
    PutTerminfo(tigetstr("op"));
    if (LINES > ScreenRows) PutTerminfo(tiparm(tigetstr("cup"), ScreenRows, 0));
    else std::fputc('\n', stdout);   // scrolls the screen up, a new row in the default colours
    std::fflush(stdout);
}

}  // namespace

bool StandardStreamsAreTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::unique_ptr<Console> MakeTerminalConsole() {
    UseUtf8Locale();
    const char* type = std::getenv("TERM");
    SCREEN* screen = type && *type ? OpenTerminal(type) : nullptr;
    if (!screen) screen = OpenTerminal("xterm");
    if (!screen) {
        std::fprintf(stderr, "No terminal description for TERM=%s\n", type ? type : "");
        RunError(ErrDeviceNotReady);
    }
    return std::make_unique<TerminalConsole>(screen);
}
