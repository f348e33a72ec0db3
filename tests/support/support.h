// support.h - what every test binary shares: a temporary world (home, drive C:, current
// directory), whole-file helpers and running a program in-process to its end.
#pragma once

#include "platform/platform.h"
#include "scripted/scripted_console.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <source_location>
#include <string>
#include <string_view>

// An environment variable set (or, with nullptr, unset) for as long as this lives; then it
// is as it was before.
class EnvironmentVariable {
public:
    EnvironmentVariable(std::string name, const char* value);
    EnvironmentVariable(std::string name, const std::string& value) : EnvironmentVariable(std::move(name), value.c_str()) {}
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string name, saved;
    bool had = false;
};

// A new folder in `parent` (by default among the temporary ones: TAVRILON_TEST_TMPDIR, or the
// system's) whose name begins with `prefix`, removed with all it holds when this goes out of
// scope (what a test made read-only too).
class TempFolder {
public:
    explicit TempFolder(const char* prefix = "tavrilon-test", const std::string& parent = "");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// A fresh temporary folder for one test: HOME and TAVRILON_DRIVE_C point at <root>/home,
// the current directory is <root>/work, and TAVRILON_LPT1 at <root>/printer.prn (not
// "lpt1.prn": on Windows that name is the device LPT1 in whatever folder). The settings files
// are looked for under <root>/settings/system (XDG_CONFIG_DIRS, %ProgramData%) and
// <root>/settings/user (XDG_CONFIG_HOME, %APPDATA%). Everything is put back and removed when
// it goes out of scope.
class TempWorld {
public:
    TempWorld();
    ~TempWorld();
    TempWorld(const TempWorld&) = delete;
    TempWorld& operator=(const TempWorld&) = delete;
    const std::string& Root() const { return folder.Path(); }
    std::string Home() const { return Root() + "/home"; }
    std::string Work() const { return Root() + "/work"; }
    std::string Path(std::string_view relative) const { return Root() + "/" + std::string(relative); }
    std::string PrinterFile() const { return Path("printer.prn"); }   // what LPT1 received
    // The settings files the programs read, in the world.
    std::string SystemSettings() const { return Path("settings/system/tavrilon/tavrilon.conf"); }
    std::string UserSettings() const { return Path("settings/user/tavrilon/tavrilon.conf"); }

private:
    TempFolder folder;
    std::string oldCwd;
    std::vector<std::unique_ptr<EnvironmentVariable>> variables;
};

// A file (holding `bytes`) that no one may open for writing: read-only, and for root on Linux,
// who writes past the permission bits, immutable as well until it goes, so the folder can be
// removed. Works() tells whether this system refuses the write at all.
class UnwritableFile {
public:
    explicit UnwritableFile(const std::string& hostPath, std::string_view bytes = "x");
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool Works() const { return works; }

private:
    std::string path;
    bool works = false;
};

// A folder (made here, empty) in which no one may create a file, in the same ways; Works()
// tells whether this system refuses it (Windows lets anyone write into a read-only folder).
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::string& hostPath);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    bool Works() const { return works; }

private:
    std::string path;
    bool works = false;
};

// A host path (UTF-8, as the programs' host names are) for the standard library, which on
// Windows would otherwise read a narrow name in the system's code page.
std::filesystem::path HostFsPath(const std::string& hostPath);

// A host path as the programs' lines show it: with the system's own separator.
std::string ShownHostPath(const std::string& hostPath);

// Whole files, as raw bytes, by host path.
void WriteFileBytes(const std::string& hostPath, std::string_view bytes);
std::string ReadFileBytes(const std::string& hostPath);
bool HostFileExists(const std::string& hostPath);
void MakeDirs(const std::string& hostPath);
// The names of what a host folder holds (UTF-8), to see that nothing more was left there.
std::set<std::string> NamesIn(const std::string& hostFolder);

// Runs `program` in-process under the active (scripted) console until it ends; returns how
// it ended. A program that returns without ending gives exitCode -100.
ProgramEnded RunInProcess(const std::function<void()>& program);

// UTF-8 to MIK for test texts that are not literals.
inline std::string M(std::string_view utf8) { return Utf8ToMik(utf8); }

// How many screen cells a UTF-8 text covers: one per character.
inline int Glyphs(std::string_view utf8) {
    int n = 0;
    for (char b : utf8) n += !IsUtf8Continuation(static_cast<uint8_t>(b));
    return n;
}

// The cells from (row, col) on show `utf8`, one character a cell, and the first of them has
// attribute `attr` (-1: any); a failure names the caller's line.
void ExpectCells(const ScreenCells& shot, int row, int col, std::string_view utf8, int attr = -1,
                 std::source_location at = std::source_location::current());
