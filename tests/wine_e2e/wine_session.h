// wine_session.h - the Windows programs of the cross build, run by Debian's wine64 in the
// pseudo-terminal harness. Wine's console draws the screen buffer on the pty with escape
// sequences of its own, in the locale's character set (UTF-8 here), so the harness reads the
// same screen back as for the Linux programs.
//
// The programs' folder comes from TAVRILON_WINDOWS_BIN_DIR, the prefix from WINEPREFIX (both
// set by the Windows build's test run, which keeps one wineserver for the prefix meanwhile).
#pragma once

#include "tests/e2e/e2e_checks.h"
#include "tests/e2e/pty_harness.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

// Debian keeps wine64 in wine's library folder, not on PATH.
inline const char* const Wine64 = "/usr/lib/wine/wine64";

// A variable the Windows build's test run sets; without it the test cannot start.
inline std::string RequiredVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) throw std::runtime_error(std::string(name) + " must be set (tools/test-windows.sh sets it)");
    return value;
}

// The Windows name wine gives a host path: drive Z: is the host's root.
inline std::string WinePath(const std::string& hostPath) {
    std::string path = "Z:" + hostPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// `exe` (a host path, or a program of the prefix such as cmd) under wine64, run from the work
// folder of `world`, with drive C: at its home folder and the printer at its printer file.
inline PtyOptions UnderWine(const TempWorld& world, const std::string& exe, std::vector<std::string> args = {}) {
    PtyOptions options;
    options.program = Wine64;
    options.args = {exe};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.home = world.Home();
    options.workDir = world.Work();
    options.env = {
        {"WINEPREFIX", RequiredVariable("WINEPREFIX")},
        {"WINEDEBUG", "-all"},
        {"WINEDLLOVERRIDES", "mscoree,mshtml="},
        // The console writes the screen in the locale's character set.
        {"LANG", "C.UTF-8"},
        {"TAVRILON_DRIVE_C", WinePath(world.Home())},
        {"TAVRILON_LPT1", WinePath(world.PrinterFile())},
    };
    return options;
}

// A program of the cross build by its host path: "listcheck", "viewfile" ...
inline std::string ProgramExe(const std::string& name) {
    return RequiredVariable("TAVRILON_WINDOWS_BIN_DIR") + "/" + name + ".exe";
}
inline PtyOptions WindowsProgram(const TempWorld& world, const std::string& name, std::vector<std::string> args = {}) {
    return UnderWine(world, ProgramExe(name), std::move(args));
}

// A program of the cross build with the settings folders of `world` (%ProgramData% and
// %APPDATA%, where its settings files lie): wine sets both from its prefix whatever the
// environment says, so cmd sets them for the program alone. Paths of the tests hold no blank.
inline PtyOptions WindowsProgramWithSettings(const TempWorld& world, const std::string& name) {
    const std::string exe = WinePath(ProgramExe(name));
    return UnderWine(world, "cmd",
                     {"/c", "set", "ProgramData=" + WinePath(world.Path("settings/system")) + "&&set",
                      "APPDATA=" + WinePath(world.Path("settings/user")) + "&&" + exe});
}

// Wine starts in one to four seconds with its server running; more on a loaded machine.
constexpr int WineStartMs = 40000;

// The program shows `utf8` at (row, col) and reads keys: wine's console takes the terminal
// raw (echo off) only once the program first asks for a key, and what is typed before that
// the terminal itself echoes.
inline bool WaitForKeyPrompt(PtySession& session, int row, int col, std::string_view utf8,
                             int timeoutMs = WineStartMs) {
    return session.WaitUntil([&] { return session.TextIsAt(row, col, utf8) && !(session.Modes().c_lflag & ECHO); },
                             timeoutMs);
}

// The PC attribute a cell shows. Wine's console draws the attribute 0x07 of its default
// colours in the terminal's default ones: a default foreground is grey (7), a default
// background black (0). A bright background (8-15) is the attribute's bit 7.
inline int WindowsPcAttrAt(const PtySession& session, int row, int col) {
    const TerminalCell cell = session.CellAt(row, col);
    const int fg = cell.fg < 0 ? 7 : cell.fg, bg = cell.bg < 0 ? 0 : cell.bg;
    if (fg > 15 || bg > 15) return -1;
    return PcColourOfAnsi(bg) << 4 | PcColourOfAnsi(fg);
}

// What a program whose console is its own shows after a failure, and waits for a key after.
inline const std::string KeyToClose = "Press a key to close this window.";

// The program waits with KeyToClose on screen, reading keys: one is pressed.
inline bool PressKeyToClose(PtySession& session, int timeoutMs = WineStartMs) {
    if (!session.WaitUntil([&] { return session.ScreenContains(KeyToClose) && !(session.Modes().c_lflag & ECHO); },
                           timeoutMs))
        return false;
    session.Type("x");
    return true;
}

// `exe` started through `cmd /c`, as from a command prompt: the console is shared with cmd.
inline PtyOptions ThroughCmd(const TempWorld& world, const std::string& exe, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"/c", WinePath(exe)});
    return UnderWine(world, "cmd", std::move(args));
}

// The program ended on its own with `code`, and wine's console gave the terminal back as the
// Linux programs do.
inline void ExpectWindowsProgramEnded(PtySession& session, int code) {
    ExpectEndedAndRestored(session, code, WineStartMs);
}
