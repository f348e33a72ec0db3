#include "tests/support/support.h"

#include "platform/environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Where the temporary folders go: TAVRILON_TEST_TMPDIR when set (the Windows tests keep theirs
// off drive C:, which the tests map to their own home folder), else the system's.
fs::path TemporaryFolders() {
    if (const char* dir = std::getenv("TAVRILON_TEST_TMPDIR"); dir && *dir) return dir;
    return fs::temp_directory_path();
}

// A new folder of a name no one else has taken.
std::string MakeUniqueFolder() {
    const fs::path parent = TemporaryFolders();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = parent / ("tavrilon-test-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(candidate)) return candidate.generic_string();
    }
    throw std::runtime_error("no temporary folder could be made in " + parent.string());
}

}  // namespace

TempWorld::TempWorld() {
    root = MakeUniqueFolder();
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
        if (it->had) SetHostVariable(it->name, it->value);
        else UnsetHostVariable(it->name);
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
    SetHostVariable(name, value);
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
