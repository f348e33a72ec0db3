// pty_harness.h - runs a real program in a pseudo-terminal and reads its screen back through
// libvterm, a real terminal emulator, the way a user's terminal would show it.
//
//   PtyOptions options;
//   options.program = ProgramPath("listcheck");
//   PtySession session(options);                    // started at once, 80 x 25, xterm-256color
//   ASSERT_TRUE(session.WaitForText("ИЗГОТВЯНЕ")) << session.Dump();
//   session.TypeKeys("C:\\REG<Enter><Esc>");         // key-script names as the scripted console's
//   ExitStatus status = session.WaitForExit();
//   EXPECT_TRUE(status.exited) << status.Describe();
//   EXPECT_EQ(status.code, 0);
//
// The child gets a small environment of its own: PATH (from the test process), TERM,
// HOME and TAVRILON_DRIVE_C pointing at the session's home folder, TAVRILON_LPT1 at a file in
// the session's folder, the sanitizers' options, NCURSES_GPM_TERMS empty (no Linux console's
// mouse server), and whatever `env` adds. Unless the options
// name them, the session makes a temporary folder with home/ and work/ (the current directory)
// and removes it at the end. A session still running at its end is killed (SIGKILL).
//
// Rows and columns count from 1, as on the programs' screen. Colours are the terminal's
// palette indexes (ANSI order: 1 red, 4 blue; 8-15 bright); PcAttrAt turns them back into
// the PC attribute byte the program wrote. Every wait pumps the program's output into the
// emulator; between waits nothing is read, so look at the screen only after a wait.
#pragma once

#include "tests/support/support.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <termios.h>

// The full path of a program of the build: "listcheck", "termprobe" ...
std::string ProgramPath(std::string_view name);

// A colour of the ANSI palette (1 red, 4 blue; 8-15 bright) as the PC numbers it (1 blue,
// 4 red; 8-15 bright), and back.
int PcColourOfAnsi(int index);

struct PtyOptions {
    std::string program;                 // path of the binary
    std::vector<std::string> args;       // argv[1..]
    int rows = 25, cols = 80;
    std::string term = "xterm-256color"; // "" leaves TERM unset
    std::string home;                    // HOME and TAVRILON_DRIVE_C; "" = <session>/home
    std::string workDir;                 // the current directory; "" = <session>/work
    // More variables for the child; a later entry replaces an earlier one of the same name.
    std::vector<std::pair<std::string, std::string>> env;
    // The terminal does what the program asks with xterm's window-size request (CSI 8 ; rows ;
    // columns t), as xterm with window operations allowed does; otherwise it ignores it.
    bool grantsResize = false;
};

struct ExitStatus {
    bool exited = false;     // ended by exit() with `code`
    int code = -1;
    int signal = 0;          // killed by this signal instead
    bool timedOut = false;   // still running when the wait gave up
    std::string Describe() const;
};

// One cell of the emulated terminal.
struct TerminalCell {
    std::string text;        // UTF-8; " " for an empty cell
    int fg = -1, bg = -1;    // palette index, -1 for the terminal's default colour
    bool blink = false, bold = false, reverse = false;
};

class PtySession {
public:
    explicit PtySession(const PtyOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // The folders the child runs in.
    const std::string& Home() const { return home; }
    const std::string& WorkDir() const { return workDir; }
    std::string PrinterFile() const { return root + "/printer.prn"; }   // what LPT1 received

    // Input. Type writes bytes as they stand ("\x1b[A", UTF-8 text). TypeKeys takes a key
    // script (plain text, and <Enter> <Esc> <Tab> <Backspace> <Up> <Down> <Left> <Right>
    // <Home> <End> <PgUp> <PgDn> <Ins> <Del> <CtrlLeft> <CtrlRight> <CtrlPgUp> <CtrlPgDn>
    // <F1>..<F10> <CtrlA>..<CtrlZ> <AltA>..<AltZ> <Break> <MouseLeft> <MouseRight> <MouseBoth>
    // <Lt>) and sends each key as an xterm does, pausing after a lone Esc so that it is not
    // taken for the start of an Alt key (a test on a busy machine does better to wait for
    // the Esc's effect before typing on). An unknown name throws std::invalid_argument.
    void Type(std::string_view bytes);
    void TypeKeys(std::string_view script);

    // Waits. Each returns as soon as it holds, false at the timeout (or once the program has
    // ended and its last output is read without it holding).
    bool WaitForText(std::string_view utf8, int timeoutMs = DefaultTimeoutMs);
    bool WaitForTextAt(int row, int col, std::string_view utf8, int timeoutMs = DefaultTimeoutMs);
    bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = DefaultTimeoutMs);
    // Reads output for a while, for "nothing more happens" checks.
    void Settle(int ms);

    // The screen as the emulator shows it now.
    int Rows() const;
    int Cols() const;
    std::string RowText(int row) const;            // the whole row, trailing blanks kept
    std::string TextAt(int row, int col, int length) const;   // `length` cells from (row, col)
    bool TextIsAt(int row, int col, std::string_view utf8) const;
    std::string ScreenText() const;                // all rows, each ended by '\n'
    bool ScreenContains(std::string_view utf8) const;
    TerminalCell CellAt(int row, int col) const;
    // The PC attribute (background x 16 + foreground, 0x80 blink) that shows as this cell's
    // colours, or -1 when the cell is in the terminal's default colours. On an 8-colour
    // terminal a bright foreground is a bold one.
    int PcAttrAt(int row, int col) const;
    std::string Dump() const;                      // the screen, framed, for failure messages

    // Terminal state as the program left it.
    bool CursorVisible() const { return cursorVisible; }
    int CursorRow() const;
    int CursorCol() const;
    bool AltScreen() const { return altScreen; }
    int MouseMode() const;   // 0 no reports, 1 buttons, 2 and drags, 3 and every motion
    int BellCount() const { return bells; }
    // Every window size the program asked for (CSI 8 ; rows ; columns t), in order.
    struct Size {
        int rows, cols;
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> ResizeRequests() const;
    const std::string& Output() const { return output; }   // every byte the program wrote

    // The window changes size as a user would drag it: the program gets SIGWINCH.
    void Resize(int rows, int cols);
    void Signal(int sig);
    // The user closes the terminal window: the pty's master side goes (the program gets SIGHUP
    // and its reads fail). The screen and Modes() are not to be asked for afterwards.
    void CloseTerminal();
    // Reads output until the program ends; a program still running at the timeout is left
    // running (timedOut set).
    ExitStatus WaitForExit(int timeoutMs = DefaultTimeoutMs);
    // The pty's modes now (after the exit: as the program left the terminal).
    termios Modes() const;

    static constexpr int DefaultTimeoutMs = 10000;

private:
    struct Emulator;
    bool PumpOnce(int timeoutMs);    // false when the program's side is closed
    void ReapIfEnded();
    void GrantResizeRequests();

    TempFolder folder{"tavrilon-pty"};   // removed after the program has ended
    std::string root = folder.Path(), home, workDir;
    pid_t pid = -1;
    int master = -1;
    bool outputClosed = false;
    std::optional<int> waitStatus;
    Emulator* emulator = nullptr;
    bool cursorVisible = true, altScreen = false;
    bool grantsResize = false;
    size_t resizesGranted = 0;
    int bells = 0;
    std::string output;
};
