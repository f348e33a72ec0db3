/*
 * Gives a test a private world on disk and undoes it afterwards, by constructors that change
 * process-wide state and destructors that put it back. TempWorld builds on the rest: its
 * TempFolder holds the files, its EnvironmentVariable objects point the programs there, and the
 * current directory moves inside. Objects on the same state must therefore end in reverse order of
 * creation, as nested scopes do. The file helpers take UTF-8 host paths and pass them through
 * HostFsPath; RunInProcess and ExpectCells serve the programs' endings and screens.
 */
#include "tests/support/support.h"

#include "platform/environment.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Where the temporary folders go: TAVRILON_TEST_TMPDIR when set (the Windows tests keep theirs
// off drive C:, which the tests map to their own home folder), else the system's.
fs::path TemporaryFolders() {
    // A variable set to an empty string counts as unset.
    if (const char* dir = std::getenv("TAVRILON_TEST_TMPDIR"); dir && *dir) return dir;
    return fs::temp_directory_path();
}

}  // namespace

EnvironmentVariable::EnvironmentVariable(std::string variable, const char* value) : name(std::move(variable)) {
    // The old value is copied before the change, since getenv's pointer need not outlive it. `had`
    // tells an empty old value from none, so the destructor knows whether to set or unset.
    if (const char* old = std::getenv(name.c_str())) {
        had = true;
        saved = old;
    }
    if (value) SetHostVariable(name, value);
    else UnsetHostVariable(name);
}

EnvironmentVariable::~EnvironmentVariable() {
    if (had) SetHostVariable(name, saved);
    else UnsetHostVariable(name);
}

// A name no one else has taken.
TempFolder::TempFolder(const char* prefix, const std::string& in) {
    const fs::path parent = in.empty() ? TemporaryFolders() : HostFsPath(in);
    std::random_device seed;
    std::mt19937_64 random(seed());
    // create_directory returns false when the folder already exists, so only a folder made by this
    // very call is taken, and the destructor cannot remove someone else's. Other failures, such as
    // a missing parent, throw at once instead of using up the 100 attempts.
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const fs::path candidate = parent / (std::string(prefix) + "-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(candidate)) path = candidate.generic_string();
    }
    if (path.empty()) throw std::runtime_error("no temporary folder could be made in " + parent.string());
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Write permission first, so that what a test made read-only can be removed.
    for (auto& e : fs::recursive_directory_iterator(path, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

TempWorld::TempWorld() {
    fs::create_directories(Home());
    fs::create_directories(Work());
    oldCwd = fs::current_path().string();
    // The old directory is read first, because this call changes it for the whole process.
    fs::current_path(Work());
    // The settings files of the system and of the user lie in the world too, never in /etc or
    // the real profile: a test writes them where these variables point.
    for (const auto& [name, value] : {std::pair{"HOME", Home()}, std::pair{"TAVRILON_DRIVE_C", Home()},
                                      std::pair{"TAVRILON_LPT1", PrinterFile()},
                                      std::pair{"XDG_CONFIG_DIRS", Path("settings/system")},
                                      std::pair{"XDG_CONFIG_HOME", Path("settings/user")},
                                      std::pair{"ProgramData", Path("settings/system")},
                                      std::pair{"APPDATA", Path("settings/user")}})
        variables.push_back(std::make_unique<EnvironmentVariable>(name, value));
    ResetPlatform();
    ResetSettings();
}

TempWorld::~TempWorld() {
    ResetPlatform();
    ResetSettings();
    // The variables and the directory go back here, in the body; `folder`, the first member, is
    // destroyed last, so the tree is no longer the current directory when it is removed.
    variables.clear();
    std::error_code ec;
    fs::current_path(oldCwd, ec);
}

namespace {

// Root writes past the permission bits, but not into an immutable file or folder. Elsewhere
// the permission bits are enough.
void SetImmutable([[maybe_unused]] const std::string& path, [[maybe_unused]] bool on) {
#ifdef __linux__
    if (geteuid() != 0) return;
    const int fd = open(path.c_str(), O_RDONLY);
    // A failure here or in the ioctl calls is passed over; the constructors find out by a real
    // write whether the protection holds.
    if (fd < 0) return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        // Only the one bit changes; the file's other flags are written back as read.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
#endif
}

}  // namespace

UnwritableFile::UnwritableFile(const std::string& hostPath, std::string_view bytes) : path(hostPath) {
    WriteFileBytes(path, bytes);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Last of the three steps, since an immutable file takes neither new bytes nor new
    // permissions.
    SetImmutable(path, true);
    // Append mode, so that an open that succeeds after all leaves the bytes as they were.
    works = !std::ofstream(path, std::ios::binary | std::ios::app);
}

// The flag must go before the enclosing TempFolder does, or its removal fails; so declare this
// object after the world.
UnwritableFile::~UnwritableFile() { SetImmutable(path, false); }

UnwritableFolder::UnwritableFolder(const std::string& hostPath) : path(hostPath) {
    MakeDirs(path);
    fs::permissions(HostFsPath(path), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    SetImmutable(path, true);
    const std::string probe = path + "/probe";
    works = !std::ofstream(HostFsPath(probe), std::ios::binary);
    std::error_code ec;
    // The probe stream, a temporary, is already closed; where the file could be made, it is
    // removed to leave the folder empty.
    if (!works) fs::remove(HostFsPath(probe), ec);
}

UnwritableFolder::~UnwritableFolder() { SetImmutable(path, false); }

fs::path HostFsPath(const std::string& hostPath) {
    return fs::path(std::u8string(hostPath.begin(), hostPath.end()));
}

std::string ShownHostPath(const std::string& hostPath) {
    const std::u8string shown = HostFsPath(hostPath).make_preferred().u8string();
    return std::string(shown.begin(), shown.end());
}

void WriteFileBytes(const std::string& hostPath, std::string_view bytes) {
    const fs::path p = HostFsPath(hostPath);
    // A bare file name has no parent, and create_directories would fail on an empty path.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Writing to a stream that did not open fails as well, so this check also covers the open.
    if (!out) throw std::runtime_error("cannot write " + hostPath);
}

std::string ReadFileBytes(const std::string& hostPath) {
    std::ifstream in(HostFsPath(hostPath), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + hostPath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HostFileExists(const std::string& hostPath) { return fs::exists(HostFsPath(hostPath)); }

void MakeDirs(const std::string& hostPath) { fs::create_directories(HostFsPath(hostPath)); }

std::set<std::string> NamesIn(const std::string& hostFolder) {
    std::set<std::string> names;
    // Not recursive: a subfolder gives its own name but not its contents. A missing folder throws.
    for (const auto& entry : fs::directory_iterator(HostFsPath(hostFolder))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace(name.begin(), name.end());
    }
    return names;
}

ProgramEnded RunInProcess(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnded& ended) {
        // Other exceptions pass through to the test.
        return ended;
    }
    return ProgramEnded{-100, "the program returned without ending"};
}

void ExpectCells(const ScreenCells& shot, int row, int col, std::string_view utf8, int attr,
                 std::source_location at) {
    const testing::ScopedTrace trace(at.file_name(), static_cast<int>(at.line()),
                                     "cells at row " + std::to_string(row) + ", column " + std::to_string(col));
    // The last column counts characters, not bytes: "file b" at column 3 is read from 3 to 8, and
    // "╔", three bytes long, from one cell.
    EXPECT_EQ(ScreenText(shot, row, col, col + Glyphs(utf8) - 1), utf8);
    if (attr >= 0) {
        EXPECT_EQ(ScreenAttr(shot, row, col), attr);
    }
}
