/*
 * Runs a program on a pseudo-terminal and plays the terminal's part with libvterm, so that a test
 * can type keys and look at the screen. The constructor forks the program; from then on its output
 * is read in PumpOnce, which keeps the raw bytes in `output` and feeds them to the emulator. No
 * thread reads in the background: the waiting methods, Settle and the pause after Esc do the
 * pumping, and the screen queries show what has been pumped so far, so a test waits before it
 * looks. ReapIfEnded stores the exit status in `waitStatus`, which also tells the other methods
 * that `pid` may no longer be signalled.
 */
#include "tests/e2e/pty_harness.h"

#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

#ifndef TAVRILON_BIN_DIR
#define TAVRILON_BIN_DIR "bin"
#endif

std::string ProgramPath(std::string_view name) {
    return std::string(TAVRILON_BIN_DIR) + "/" + std::string(name);
}

// The order matters: a timed-out status has neither an exit code nor a signal to tell. A program
// ended by SIGKILL gives "killed by signal 9 (Killed)".
std::string ExitStatus::Describe() const {
    if (timedOut) return "still running";
    if (exited) return "exit code " + std::to_string(code);
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

namespace {

constexpr int EscPauseMs = 100;   // longer than the programs' ESC delay

// The steady clock keeps the deadlines right when the machine's wall clock is set during a test.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A write may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest. An interrupted write is tried again; another failure throws. Empty input writes nothing.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("cannot write to the pty");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// What an xterm sends for each key of a key script (keypad-transmit mode, which the programs
// ask for at start).
const std::map<std::string, std::string, std::less<>>& KeyBytes() {
    // Built once, at the first use. The transparent std::less<> lets TypeKeys look up a
    // string_view without making a string of it.
    static const std::map<std::string, std::string, std::less<>> keys = [] {
        std::map<std::string, std::string, std::less<>> k = {
            {"Enter", "\r"},         {"Esc", "\x1b"},           {"Tab", "\t"},
            {"Backspace", "\x7f"},   {"Up", "\x1bOA"},          {"Down", "\x1bOB"},
            {"Right", "\x1bOC"},     {"Left", "\x1bOD"},        {"Home", "\x1bOH"},
            {"End", "\x1bOF"},       {"PgUp", "\x1b[5~"},       {"PgDn", "\x1b[6~"},
            {"Ins", "\x1b[2~"},      {"Del", "\x1b[3~"},        {"CtrlLeft", "\x1b[1;5D"},
            {"CtrlRight", "\x1b[1;5C"}, {"CtrlPgUp", "\x1b[5;5~"}, {"CtrlPgDn", "\x1b[6;5~"},
            {"F1", "\x1bOP"},        {"F2", "\x1bOQ"},          {"F3", "\x1bOR"},
            {"F4", "\x1bOS"},        {"F5", "\x1b[15~"},        {"F6", "\x1b[17~"},
            {"F7", "\x1b[18~"},      {"F8", "\x1b[19~"},        {"F9", "\x1b[20~"},
            {"F10", "\x1b[21~"},     {"Break", "\x1c"},         {"Lt", "<"},
            // SGR mouse reports at the top-left cell: press, then release.
            {"MouseLeft", "\x1b[<0;1;1M\x1b[<0;1;1m"},
            {"MouseRight", "\x1b[<2;1;1M\x1b[<2;1;1m"},
            {"MouseBoth", "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<2;1;1m\x1b[<0;1;1m"},
        };
        // Ctrl with a letter is its place in the alphabet, so CtrlC is byte 3; Alt with a letter
        // is ESC and the small letter, so AltP is ESC followed by 'p'.
        for (char c = 'A'; c <= 'Z'; ++c) {
            k[std::string("Ctrl") + c] = std::string(1, static_cast<char>(c - 'A' + 1));
            k[std::string("Alt") + c] = std::string("\x1b") + static_cast<char>(c - 'A' + 'a');
        }
        return k;
    }();
    return keys;
}

// Counts the bytes that begin a character: UTF-8 continuation bytes have the top bits 10 and are
// passed over. "Ред" is 6 bytes and counts as 3.
size_t CountCharacters(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

// The same swap both ways, the bright bit kept.
int PcColourOfAnsi(int index) {
    // ANSI has red in bit 0 and blue in bit 2, the PC the other way round, so the table exchanges
    // these two bits. ANSI 12, bright blue, becomes swap[4] | 8 = 9.
    constexpr int swap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return swap[index & 7] | (index & 8);
}

// ---------------------------------------------------------------------------------------------
// The emulator
// ---------------------------------------------------------------------------------------------

// A nested class: its callbacks may set the session's record of the terminal state.
struct PtySession::Emulator {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    // libvterm keeps a pointer to this table and does not copy it, so it lives as long as the
    // emulator.
    VTermScreenCallbacks callbacks{};

    // Called from within vterm_input_write while PumpOnce feeds the output. The result 1 tells
    // libvterm that the property was accepted.
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible = value->boolean;
        else if (prop == VTERM_PROP_ALTSCREEN) session->altScreen = value->boolean;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<PtySession*>(user)->bells;
        return 1;
    }
    // The emulator's answers to the program's queries go back as terminal input.
    static void Answer(const char* s, size_t len, void* user) {
        // A failed write drops the rest of the answer without throwing: an exception would have to
        // pass through libvterm's C code, which called this.
        const int fd = static_cast<PtySession*>(user)->master;
        while (len > 0) {
            const ssize_t n = write(fd, s, len);
            if (n <= 0) return;
            s += n;
            len -= static_cast<size_t>(n);
        }
    }
};

PtySession::PtySession(const PtyOptions& options) {
    grantsResize = options.grantsResize;
    home = options.home.empty() ? root + "/home" : options.home;
    workDir = options.workDir.empty() ? root + "/work" : options.workDir;
    // Both folders must exist before the fork, because the child changes into workDir and leaves
    // with code 126 if it cannot.
    fs::create_directories(home);
    fs::create_directories(workDir);

    emulator = new Emulator;
    // The same size goes into the winsize for forkpty below; the program lays out its screen by
    // that one and the emulator by this one.
    emulator->vt = vterm_new(options.rows, options.cols);
    vterm_set_utf8(emulator->vt, 1);
    emulator->screen = vterm_obtain_screen(emulator->vt);
    // Without this call libvterm's screen layer has no second buffer, and a program's switch to
    // the alternate screen would not be followed.
    vterm_screen_enable_altscreen(emulator->screen, 1);
    emulator->callbacks.settermprop = Emulator::SetTermProp;
    emulator->callbacks.bell = Emulator::Bell;
    // Set before the reset, so that the properties the reset announces reach this session's record
    // too.
    vterm_screen_set_callbacks(emulator->screen, &emulator->callbacks, this);
    vterm_screen_reset(emulator->screen, 1);
    vterm_output_set_callback(emulator->vt, Emulator::Answer, this);

    // Everything the child needs is made before fork: between fork and exec only plain
    // system calls are safe.
    std::map<std::string, std::string> env;
    // The child's environment is built from nothing rather than copied, so a variable of the test
    // runner reaches the program only if it is named here or in options.env.
    const char* path = std::getenv("PATH");
    env["PATH"] = path ? path : "/usr/bin:/bin";
    if (!options.term.empty()) env["TERM"] = options.term;
    env["HOME"] = home;
    env["TAVRILON_DRIVE_C"] = home;
    env["TAVRILON_LPT1"] = PrinterFile();
    // The settings files: the test's world's (TempWorld points these variables into it), or
    // the session's own folder, never the machine's /etc/xdg.
    for (const char* name : {"XDG_CONFIG_DIRS", "XDG_CONFIG_HOME"}) {
        // A variable that is set but empty counts as unset and gets the session's own folder.
        const char* value = std::getenv(name);
        env[name] = value && *value ? value : root + "/settings";
    }
    // The pseudo-terminal is no Linux console: ncurses is not to look for its mouse server (GPM)
    // under TERM=linux, whose library keeps memory and talks on standard error when it fails.
    env["NCURSES_GPM_TERMS"] = "";
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env[name] = value;
    // Applied last, so a test's value replaces a default: TAVRILON_LPT1 set to "printer:office"
    // takes the place of PrinterFile(). The map keeps one value for each name.
    for (const auto& [name, value] : options.env) env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    // envp and argv hold pointers into the strings of envText and argText, so those vectors may
    // not change once the pointers are taken. Both arrays end with the null pointer that execve
    // requires.
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{options.program};
    argText.insert(argText.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string cannotRun = "cannot run " + options.program + "\r\n";

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.cols);
    // The program starts as from a login shell: every signal at its default, none blocked,
    // whatever the test runner set for itself.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    // The child becomes the leader of a new session with the pty as its controlling terminal and
    // its standard input, output and error. Its pid is therefore its process group as well, which
    // the destructor relies on.
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        // A blocked signal stays blocked and an ignored one stays ignored across execve, so both
        // have to be undone here. SIGKILL and SIGSTOP cannot be changed and are left out.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig)
            if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &byDefault, nullptr);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve has failed. Standard error is the pty, so the message turns up
        // in the session's output, and _exit leaves without running the exit handlers copied from
        // the test process.
        if (write(STDERR_FILENO, cannotRun.data(), cannotRun.size()) < 0) _exit(127);
        _exit(127);
    }
    // Keeps programs started later from inheriting the master. With a copy open elsewhere, closing
    // it here would not hang up the terminal.
    fcntl(master, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
    // Reaping first settles whether the pid is still the program's: once waitpid has collected it,
    // the kernel may give the number to another process, and it must not be killed.
    ReapIfEnded();
    if (pid > 0 && !waitStatus) {
        kill(-pid, SIGKILL);   // the program leads a session of its own: anything it started too
        // Waits for the killed program so that no zombie is left behind; SIGKILL cannot be caught,
        // so the wait needs no time limit.
        int status;
        waitpid(pid, &status, 0);
    }
    if (master >= 0) close(master);
    vterm_free(emulator->vt);
    delete emulator;
}

// ---------------------------------------------------------------------------------------------
// Reading the program's output
// ---------------------------------------------------------------------------------------------

bool PtySession::PumpOnce(int timeoutMs) {
    // The result says whether the output is still open, not whether something arrived: a timeout
    // gives true as well. Once closed, it gives false at once without waiting.
    if (outputClosed) return false;
    pollfd p{master, POLLIN, 0};
    // poll takes a negative timeout as no limit, so a deadline already passed must become 0.
    int wait = std::max(timeoutMs, 0);
    for (;;) {
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return true;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {   // EIO: every descriptor of the program's side is closed
            outputClosed = true;
            return false;
        }
        // The raw bytes are kept beside the emulator's screen because MouseMode and ResizeRequests
        // search them for sequences.
        output.append(buffer, static_cast<size_t>(n));
        vterm_input_write(emulator->vt, buffer, static_cast<size_t>(n));
        if (grantsResize) GrantResizeRequests();
        wait = 0;   // take what is there, then return
    }
}

void PtySession::GrantResizeRequests() {
    // The whole output is searched again each time, so a request split between two reads is found
    // once its end has come. resizesGranted remembers how many were answered: with two found and
    // one granted, only the second is carried out.
    const std::vector<Size> requests = ResizeRequests();
    for (; resizesGranted < requests.size(); ++resizesGranted)
        Resize(requests[resizesGranted].rows, requests[resizesGranted].cols);
}

// waitpid hands out an exit status once, so it is kept in waitStatus and not asked for again.
// WNOHANG makes this return at once while the program runs.
void PtySession::ReapIfEnded() {
    if (pid <= 0 || waitStatus) return;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) waitStatus = status;
}

// The condition is tested before the clock, so a timeout of 0 still tests it once and what the
// last pump brought is looked at before giving up. Waits of at most 20 ms let a condition that
// does not depend on output be noticed soon.
bool PtySession::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        // The screen cannot change any more, so waiting out the time would be pointless. Reaping
        // here lets Dump say that the program has ended.
        if (outputClosed) {
            ReapIfEnded();
            return false;
        }
        const int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        PumpOnce(static_cast<int>(std::min<int64_t>(left, 20)));
    }
}

bool PtySession::WaitForText(std::string_view utf8, int timeoutMs) {
    return WaitUntil([&] { return ScreenContains(utf8); }, timeoutMs);
}

bool PtySession::WaitForTextAt(int row, int col, std::string_view utf8, int timeoutMs) {
    return WaitUntil([&] { return TextIsAt(row, col, utf8); }, timeoutMs);
}

// Reads for the whole time even when the program falls quiet, and stops early only when the output
// closes. PumpOnce returns after each burst, so the time left is worked out anew.
void PtySession::Settle(int ms) {
    const int64_t deadline = NowMs() + ms;
    for (int64_t left = ms; left > 0 && !outputClosed; left = deadline - NowMs())
        PumpOnce(static_cast<int>(left));
}

// Output is read during the wait too: a program blocked on a full terminal buffer could never
// reach its exit.
ExitStatus PtySession::WaitForExit(int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        ReapIfEnded();
        // If nothing arrives, 50 pumps of 10 ms give up after about half a second; a closed output
        // ends the loop sooner.
        if (waitStatus) {
            // The last output may still be on its way; the program's side is closed by now
            // unless something it started holds it open.
            for (int k = 0; k < 50 && PumpOnce(10);) ++k;
            break;
        }
        const int64_t left = deadline - NowMs();
        if (left <= 0) {
            ExitStatus status;
            status.timedOut = true;
            return status;
        }
        // With the output closed PumpOnce returns at once, and the short sleep keeps this loop
        // from spinning until the program ends.
        if (!PumpOnce(static_cast<int>(std::min<int64_t>(left, 20)))) usleep(2000);
    }
    ExitStatus status;
    // waitpid is called without WUNTRACED, so a stopped program is not reported: the status is an
    // exit or a fatal signal.
    if (WIFEXITED(*waitStatus)) {
        status.exited = true;
        status.code = WEXITSTATUS(*waitStatus);
    } else if (WIFSIGNALED(*waitStatus)) {
        status.signal = WTERMSIG(*waitStatus);
    }
    return status;
}

// On Linux, asking the master gives the modes the program has set on its own side. After
// CloseTerminal there is no descriptor to ask, and this throws.
termios PtySession::Modes() const {
    termios modes{};
    if (tcgetattr(master, &modes) != 0) throw std::runtime_error("tcgetattr on the pty failed");
    return modes;
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

void PtySession::Type(std::string_view bytes) { WriteAll(master, bytes); }

// Plain text is sent as it stands, <Name> as the bytes of that key, and a literal '<' is written
// <Lt>. Everything up to an Esc or the end goes out together: "<AltP><Enter>123<Enter>" becomes
// ESC, "p", CR, "123", CR. A mistake in the script throws, but keys up to an earlier Esc have been
// sent by then.
void PtySession::TypeKeys(std::string_view script) {
    std::string pending;
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] != '<') {
            pending += script[i++];
            continue;
        }
        const size_t end = script.find('>', i);
        if (end == std::string_view::npos) throw std::invalid_argument("unclosed < in key script");
        const std::string_view name = script.substr(i + 1, end - i - 1);
        const auto key = KeyBytes().find(name);
        if (key == KeyBytes().end())
            throw std::invalid_argument("unknown key <" + std::string(name) + ">");
        pending += key->second;
        i = end + 1;
        // ESC also begins the bytes of Alt and function keys: "<Esc>p" sent without a pause would
        // be the same as <AltP>. Settle is used for the pause so that the output is still read.
        if (name == "Esc") {
            Type(pending);
            pending.clear();
            Settle(EscPauseMs);
        }
    }
    Type(pending);
}

// The emulator and the kernel must agree on the size, or the program's cursor movements would land
// in the wrong cells. Linux sends the signal only if the size differs from the one before. Nothing
// is pumped here, so PumpOnce can call this through GrantResizeRequests without recursion.
void PtySession::Resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    vterm_set_size(emulator->vt, rows, cols);
    // The kernel sends SIGWINCH to the program, the pty's foreground process group.
    if (ioctl(master, TIOCSWINSZ, &size) != 0) throw std::runtime_error("TIOCSWINSZ failed");
}

// Goes to the program alone, not to its process group as in the destructor, and does nothing once
// the program has been reaped.
void PtySession::Signal(int sig) {
    if (pid > 0 && !waitStatus) kill(pid, sig);
}

// Closing the master hangs up the terminal, as when a terminal window is closed. The -1 keeps the
// destructor from closing it twice, and outputClosed keeps PumpOnce off the missing descriptor;
// WaitForExit still works, as it asks for the process.
void PtySession::CloseTerminal() {
    if (master >= 0) close(master);
    master = -1;
    outputClosed = true;
}

// ---------------------------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------------------------

int PtySession::Rows() const {
    int rows, cols;
    vterm_get_size(emulator->vt, &rows, &cols);
    return rows;
}

int PtySession::Cols() const {
    int rows, cols;
    vterm_get_size(emulator->vt, &rows, &cols);
    return cols;
}

// Rows and columns count from 1, as in the tests, while libvterm counts from 0. A place outside
// the screen gives a blank cell, so callers need not check the range.
TerminalCell PtySession::CellAt(int row, int col) const {
    TerminalCell result;
    VTermScreenCell cell{};
    if (row < 1 || row > Rows() || col < 1 || col > Cols()
        || !vterm_screen_get_cell(emulator->screen, VTermPos{row - 1, col - 1}, &cell)) {
        result.text = " ";
        return result;
    }
    // The right half of a wide character has no text: it is all in the left half.
    if (cell.chars[0] != static_cast<uint32_t>(-1)) {
        // A cell may hold a base character with combining marks, each up to 4 bytes in UTF-8.
        char text[4 * VTERM_MAX_CHARS_PER_CELL];
        const size_t n = vterm_screen_get_text(emulator->screen, text, sizeof text,
                                               VTermRect{row - 1, row, col - 1, col});
        // A cell never written has no text; the space keeps the columns of a row in their places.
        result.text = n > 0 ? std::string(text, n) : " ";
    }
    // Only palette colours are recorded. The terminal's default colour and direct RGB colours
    // leave the field at its initial value.
    if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.fg))
        result.fg = cell.fg.indexed.idx;
    if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && VTERM_COLOR_IS_INDEXED(&cell.bg))
        result.bg = cell.bg.indexed.idx;
    result.blink = cell.attrs.blink;
    result.bold = cell.attrs.bold;
    result.reverse = cell.attrs.reverse;
    return result;
}

int PtySession::PcAttrAt(int row, int col) const {
    const TerminalCell cell = CellAt(row, col);
    // A PC attribute has 4 bits for the foreground and 3 for the background, with blink in the top
    // bit; colours that do not fit give -1.
    if (cell.fg < 0 || cell.bg < 0 || cell.fg > 15 || cell.bg > 7) return -1;
    // Bold stands for the bright half of the palette. Bold ANSI 3 on ANSI 4 becomes foreground 11,
    // in PC order 14, on background 1, which makes 0x1E.
    const int fg = cell.bold && cell.fg < 8 ? cell.fg + 8 : cell.fg;
    return (cell.blink ? 0x80 : 0) | PcColourOfAnsi(cell.bg) << 4 | PcColourOfAnsi(fg);
}

// The length is in columns, not bytes. Columns past the right edge read as spaces.
std::string PtySession::TextAt(int row, int col, int length) const {
    std::string text;
    for (int c = col; c < col + length; ++c) text += CellAt(row, c).text;
    return text;
}

// Takes one column for each character, so "Ред 24 ", 10 bytes long, is compared with 7 cells. Text
// with double-width characters or combining marks would need another count.
bool PtySession::TextIsAt(int row, int col, std::string_view utf8) const {
    return TextAt(row, col, static_cast<int>(CountCharacters(utf8))) == utf8;
}

std::string PtySession::RowText(int row) const { return TextAt(row, 1, Cols()); }

std::string PtySession::ScreenText() const {
    std::string text;
    for (int r = 1; r <= Rows(); ++r) text += RowText(r) + "\n";
    return text;
}

// Searched row by row, so text that runs over from one row to the next is not found.
bool PtySession::ScreenContains(std::string_view utf8) const {
    for (int r = 1; r <= Rows(); ++r)
        if (RowText(r).find(utf8) != std::string::npos) return true;
    return false;
}

// Read from the output itself: libvterm 0.1.4 drops the modes that follow 1006 in one DECSET,
// and ncurses asks for "?1006;1000h".
int PtySession::MouseMode() const {
    // The last switch in the output decides: 1, 2 or 3 for modes 1000, 1002 and 1003, and 0 once
    // one of them is turned off. From "?1006;1000h" the 1006 is passed over and 1000 gives 1.
    int mode = 0;
    for (size_t at = output.find("\x1b[?"); at != std::string::npos; at = output.find("\x1b[?", at + 1)) {
        size_t end = at + 3;
        while (end < output.size() && (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';'))
            ++end;
        // Passes over a sequence whose end has not arrived yet, and one that neither sets nor
        // resets a mode.
        if (end >= output.size() || (output[end] != 'h' && output[end] != 'l')) continue;
        // The added semicolon closes the last number too, so the loop below needs no special case
        // for it.
        std::string params = output.substr(at + 3, end - at - 3) + ";";
        for (size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
            const std::string number = params.substr(p, q - p);
            const int click = number == "1000" ? 1 : number == "1002" ? 2 : number == "1003" ? 3 : 0;
            if (click) mode = output[end] == 'h' ? click : 0;
        }
    }
    return mode;
}

std::vector<PtySession::Size> PtySession::ResizeRequests() const {
    std::vector<Size> requests;
    for (size_t at = output.find("\x1b[8;"); at != std::string::npos; at = output.find("\x1b[8;", at + 1)) {
        int rows = 0, cols = 0, length = 0;
        // sscanf does not count %n, and sets length only after the final 't' has matched; a
        // request cut short therefore leaves it 0 and is not taken. "ESC[8;30;100t" gives 30 rows
        // and 100 columns.
        if (std::sscanf(output.c_str() + at, "\x1b[8;%d;%dt%n", &rows, &cols, &length) == 2 && length > 0)
            requests.push_back({rows, cols});
    }
    return requests;
}

int PtySession::CursorRow() const {
    // libvterm's position counts from 0; the 1 added matches the numbering of CellAt.
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(emulator->vt), &pos);
    return pos.row + 1;
}

int PtySession::CursorCol() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(emulator->vt), &pos);
    return pos.col + 1;
}

// Meant for failure messages. It does not reap, so the note that the program has ended appears
// only after a wait has noticed it.
std::string PtySession::Dump() const {
    const std::string rule = "+" + std::string(static_cast<size_t>(Cols()), '-') + "+\n";
    std::string text = "\n" + rule;
    for (int r = 1; r <= Rows(); ++r) text += "|" + RowText(r) + "|\n";
    return text + rule + "cursor " + std::to_string(CursorRow()) + "," + std::to_string(CursorCol())
           + (cursorVisible ? " visible" : " hidden") + (altScreen ? ", alternate screen" : "")
           + (waitStatus ? ", the program has ended" : "") + "\n";
}
