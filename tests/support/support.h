// support.h - what every test binary shares: a temporary world (home, drive C:, current
// directory), whole-file helpers and running a program in-process to its end.
#pragma once

#include "platform/platform.h"
#include "scripted/scripted_console.h"

#include <functional>
#include <string>
#include <string_view>

// A fresh temporary folder for one test: HOME and TAVRILON_DRIVE_C point at <root>/home,
// the current directory is <root>/work, and TAVRILON_LPT1 at <root>/lpt1.prn. Everything is
// put back and removed when it goes out of scope.
class TempWorld {
public:
    TempWorld();
    ~TempWorld();
    TempWorld(const TempWorld&) = delete;
    TempWorld& operator=(const TempWorld&) = delete;
    const std::string& Root() const { return root; }
    std::string Home() const { return root + "/home"; }
    std::string Work() const { return root + "/work"; }
    std::string Path(std::string_view relative) const { return root + "/" + std::string(relative); }

private:
    std::string root, oldCwd;
    struct SavedVar { std::string name; bool had; std::string value; };
    std::vector<SavedVar> saved;
    void SetVar(const char* name, const std::string& value);
};

// Whole files, as raw bytes, by host path.
void WriteFileBytes(const std::string& hostPath, std::string_view bytes);
std::string ReadFileBytes(const std::string& hostPath);
bool HostFileExists(const std::string& hostPath);
void MakeDirs(const std::string& hostPath);

// Runs `program` in-process under the active (scripted) console until it ends; returns how
// it ended. A program that returns without ending gives exitCode -100.
ProgramEnded RunInProcess(const std::function<void()>& program);

// UTF-8 to MIK for test texts that are not literals.
inline std::string M(std::string_view utf8) { return Utf8ToMik(utf8); }
