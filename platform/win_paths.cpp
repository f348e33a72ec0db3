// DOS names on Windows. Every drive letter, C: included, is the real drive, unless
// TAVRILON_DRIVE_X (or `drive X =` of the settings) names a folder for it; a name that begins with two separators is a share
// (\\server\share\...). A leading '\' starts at the root of drive C:, a name without drive or
// separator is relative to the current directory. The one exception is c:\tavrilon.cfg: a
// standard user may not write to the root of C:, so unless drive C: is mapped it is kept in
// the user's profile folder.
//
// The file system compares names without regard to case already; on top of it, as on Linux,
// a component that is not found is looked for under the 8.3 form of the folder's longer names
// (first match in sorted order).
#include "platform/platform.h"
#include "platform/paths.h"
#include "platform/environment.h"
#include "platform/win_host.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr std::string_view ConfigurationName = "TAVRILON.CFG";

DWORD AttributesOf(const std::string& hostPath) {
    return GetFileAttributesW(WideOf(hostPath).c_str());
}

HostKind KindOf(DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES) return HostKind::None;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? HostKind::Directory : HostKind::File;
}

// The folder's entries that a DOS name can reach (their names are all MIK), sorted.
std::vector<std::string> SortedEntries(const std::string& hostDir) {
    std::vector<std::string> names;
    for (HostEntry& e : ListHostDirectory(hostDir))
        if (MikToUtf8(Utf8ToMik(e.name)) == e.name) names.push_back(std::move(e.name));
    return names;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// \\server\share: the first two components as written.
std::string ShareRoot(std::string_view& rest) {
    std::vector<std::string> parts = SplitComponents(rest);
    if (parts.size() < 2) return "";
    std::string root = "\\\\" + MikToUtf8(parts[0]) + "\\" + MikToUtf8(parts[1]) + "\\";
    size_t skipped = 0, seen = 0;
    while (skipped < rest.size() && seen < 2) {
        while (skipped < rest.size() && IsSeparator(rest[skipped])) ++skipped;
        while (skipped < rest.size() && !IsSeparator(rest[skipped])) ++skipped;
        ++seen;
    }
    rest.remove_prefix(skipped);
    return root;
}

// c:\tavrilon.cfg in the user's profile folder, unless drive C: is mapped ("" for any other name).
std::string ConfigurationPlace(std::string_view rest) {
    const std::vector<std::string> parts = SplitComponents(rest);
    if (parts.size() != 1 || UpCaseText(parts[0]) != ConfigurationName || !MappedDriveRoot('C').empty())
        return "";
    const std::string profile = HostVariable("USERPROFILE");
    if (profile.empty() || !IsHostDirectory(profile)) return "";
    return JoinHostPath(profile, MikToUtf8(parts[0]));
}

}  // namespace

HostKind HostKindOf(const std::string& hostPath) { return KindOf(AttributesOf(hostPath)); }

std::vector<HostEntry> ListHostDirectory(const std::string& hostDir) {
    constexpr int64_t SecondsFrom1601To1970 = 11644473600LL;
    std::vector<HostEntry> entries;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(WideOf(JoinHostPath(hostDir.empty() ? "." : hostDir, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::string name = Utf8Of(found.cFileName);
        if (name == "." || name == "..") continue;
        const uint64_t size = (uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
        const uint64_t written = (uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) | found.ftLastWriteTime.dwLowDateTime;
        entries.push_back({std::move(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           static_cast<int64_t>(size), static_cast<int64_t>(written / 10000000) - SecondsFrom1601To1970});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

std::tm LocalTimeOf(int64_t seconds) {
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    return localtime_s(&local, &moment) == 0 ? local : std::tm{};
}

// Every drive exists: without a variable, it is the drive itself.
std::string UnmappedDriveRoot(char letter) { return std::string(1, letter) + ":\\"; }

NameStart StartOfName(std::string_view dosName) {
    if (dosName.size() >= 2 && IsSeparator(dosName[0]) && IsSeparator(dosName[1])) {
        NameStart share{"", dosName};
        share.folder = ShareRoot(share.rest);
        share.found = !share.folder.empty();
        return share;
    }
    NameStart start{"", dosName};
    bool onDriveC = false;
    if (StartsWithDrive(dosName)) {
        onDriveC = UpCaseChar(static_cast<uint8_t>(dosName[0])) == 'C';
        start = NameOnDrive(dosName[0], dosName.substr(2));
    } else if (!dosName.empty() && IsSeparator(dosName[0])) {
        onDriveC = true;
        start = NameOnDrive('C', dosName);
    }
    if (onDriveC) start.ownPlace = ConfigurationPlace(start.rest);
    return start;
}

FoundComponent LookUpComponent(const std::string& hostDir, const std::string& mikComponent, NameForms forms) {
    FoundComponent exact{MikToUtf8(mikComponent), true};
    exact.kind = KindOf(AttributesOf(JoinHostPath(hostDir, exact.name)));
    if (exact.kind != HostKind::None) return exact;
    if (forms == NameForms::NoShortForm) return {};
    const std::string folded = UpCaseText(mikComponent);
    for (const auto& e : SortedEntries(hostDir))
        if (UpCaseText(ShortElement(Utf8ToMik(e))) == folded) return {e};
    return {};
}

std::string JoinHostPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '\\' || dir.back() == '/') return dir + name;
    return dir + "\\" + name;
}

const char HostSeparator = '\\';

std::string NotAFolderReason(const std::string& hostPath) {
    const DWORD a = AttributesOf(hostPath);
    return WindowsReason(a == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY);
}

std::string HostDirectoryOf(const std::string& hostPath) {
    const size_t separator = hostPath.find_last_of("\\/");
    if (separator == std::string::npos) return hostPath.size() >= 2 && hostPath[1] == ':' ? hostPath.substr(0, 2) : ".";
    // The root of a drive keeps its separator: "C:" alone is the drive's current folder.
    if (separator == 2 && hostPath[1] == ':') return hostPath.substr(0, 3);
    return hostPath.substr(0, separator);
}

std::string AbsoluteHostPath(const std::string& hostPath) {
    if (hostPath.empty()) return hostPath;
    const std::wstring relative = WideOf(hostPath);
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (n == 0 || n >= full.size()) return hostPath;
    full.resize(n);
    return Utf8Of(full);
}

std::string ProgramDirectory() {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return ".";
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    const size_t slash = exe.find_last_of(L"\\/");
    return slash == std::wstring::npos ? "." : Utf8Of(exe.substr(0, slash));
}
