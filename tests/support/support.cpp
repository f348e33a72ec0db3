#include "tests/support/support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempWorld::TempWorld() {
    char pattern[] = "/tmp/tavrilon-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    fs::create_directories(Home());
    fs::create_directories(Work());
    oldCwd = fs::current_path().string();
    fs::current_path(Work());
    SetVar("HOME", Home());
    SetVar("TAVRILON_DRIVE_C", Home());
    SetVar("TAVRILON_LPT1", Path("lpt1.prn"));
    ResetPlatform();
}

TempWorld::~TempWorld() {
    ResetPlatform();
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1);
        else unsetenv(it->name.c_str());
    }
    std::error_code ec;
    fs::current_path(oldCwd, ec);
    // Restore write permission first so a test that made a folder read-only can be cleaned.
    for (auto& e : fs::recursive_directory_iterator(root, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

void TempWorld::SetVar(const char* name, const std::string& value) {
    const char* old = getenv(name);
    saved.push_back({name, old != nullptr, old ? old : ""});
    setenv(name, value.c_str(), 1);
}

void WriteFileBytes(const std::string& hostPath, std::string_view bytes) {
    fs::path p(hostPath);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + hostPath);
}

std::string ReadFileBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + hostPath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HostFileExists(const std::string& hostPath) { return fs::exists(hostPath); }

void MakeDirs(const std::string& hostPath) { fs::create_directories(hostPath); }

ProgramEnded RunInProcess(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnded& ended) {
        return ended;
    }
    return ProgramEnded{-100, "the program returned without ending"};
}
