// The command line and the process's end on Windows. The C run time's argv and narrow console
// writes go through the ANSI code page, which holds no Cyrillic where the office's system is
// set to another language, and under the console's code page 437 shows UTF-8 as other
// letters: so the arguments are read from the UTF-16 command line and console text is written
// as UTF-16. A program started by a double click or a shortcut has a console of its own, which
// closes with it: a failure's lines stay until a key is pressed.
#include "platform/host_process.h"
#include "platform/host_console.h"
#include "platform/platform.h"
#include "platform/win_host.h"

#include <shellapi.h>

#include <cstdlib>
#include <iterator>

namespace {

// A line went to standard error on the console: exit 1 or 2 then waits. Lines that went to a
// file or a pipe were not shown: a program whose output a script takes never waits.
bool errorLineShown = false;

constexpr const char* WindowsNotes = R"(
The register directories are kept in %USERPROFILE%\tavrilon.cfg (in
C:\tavrilon.cfg of the folder TAVRILON_DRIVE_C names, when it is set); delete
that file to be asked again. Settings for the whole computer are read from
%ProgramData%\tavrilon\tavrilon.conf, then your own from
%APPDATA%\tavrilon\tavrilon.conf; the environment wins over both.
Drive letters are the computer's own drives, mapped network drives included;
TAVRILON_DRIVE_X makes drive X: the folder it names.
TAVRILON_LPT1 (or "printer =" in a settings file) says where printing goes:
printer: (the default printer), printer:NAME, LPT1, \\server\queue, a file
(appended to) or |command (run through cmd.exe, the text on its input). Unset,
it is LPT1 where the computer has one, otherwise the default printer.
README.txt beside the program is the guide.
)";

HANDLE StandardHandleOf(std::FILE* stream) {
    return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A key read from the console: a key going down that types or moves something, not Shift,
// Ctrl or Alt alone. The close event ends the wait too: the window is going.
void WaitForKey(HANDLE input) {
    FlushConsoleInputBuffer(input);
    for (;;) {
        if (SignalPending()) return;
        if (WaitForSingleObject(input, 50) != WAIT_OBJECT_0) continue;
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read)) return;
        if (read == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL) return;
    }
}

// What the C run time's narrow argv holds for an argument.
std::string AnsiOf(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi.data(), n, nullptr, nullptr);
    ansi.resize(ansi.size() - 1);
    return ansi;
}

// The console closes with the program when no other process shares it.
bool ConsoleIsOwnAlone() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

// The line after the program's last, on the console itself whatever the standard handles are.
void AskForKeyToClose() {
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE) {
        const wchar_t prompt[] = L"Press a key to close this window.\r\n";
        DWORD written = 0;
        WriteConsoleW(output, prompt, static_cast<DWORD>(std::size(prompt) - 1), &written, nullptr);
        WaitForKey(input);
    }
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
}

}  // namespace

// The C run time made argv from the same command line through the ANSI code page; an argv
// that is not that (one a test made) is taken as it is.
std::vector<std::string> HostArguments(int argc, char** argv) {
    std::vector<std::string> given(argv + 1, argv + argc);
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return given;
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8Of(wide[i]));
    bool same = count == argc;
    for (int i = 1; same && i < count; ++i) same = AnsiOf(wide[i]) == argv[i];
    LocalFree(wide);
    return same ? args : given;
}

bool IsHostHelpOption(std::string_view arg) { return arg == "/?" || arg == "-?"; }

std::string HostUsage(const CommandLine& line) {
    if (!line.windowsUsage) return line.usage;
    return std::string(line.windowsUsage) + (line.hostNotes ? WindowsNotes : "");
}

std::string ShellAssignment(std::string_view variable, std::string_view value) {
    return "set " + std::string(variable) + "=" + std::string(value);
}

void WriteStreamText(std::FILE* stream, std::string_view utf8) {
    if (utf8.empty()) return;
    std::fflush(stream);   // what the C run time holds goes first
    const HANDLE handle = StandardHandleOf(stream);
    if (IsConsole(handle)) {
        if (stream == stderr) errorLineShown = true;
        WriteConsoleText(handle, utf8);   // a console that takes no text has nowhere to tell it
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

// Only for lines the console shows; never after a normal end, the close event (the window is
// going anyway) or Ctrl-Break (the user ended the program on purpose).
void EndProcess(int code, bool runErrorShown) {
    std::fflush(nullptr);
    const bool runErrorOnConsole = runErrorShown && (IsConsole(StandardHandleOf(stdout)) || errorLineShown);
    const bool mustBeRead = runErrorOnConsole || ((code == 1 || code == 2) && errorLineShown);
    if (mustBeRead && code != 0 && code != ExitOnHangUp && code != ExitOnBreak && !SignalPending()
        && ConsoleIsOwnAlone())
        AskForKeyToClose();
    std::exit(code);
}
