// DOS names on Linux (the rules of both systems are in paths.cpp). Drive C: without
// TAVRILON_DRIVE_C is the home folder; other drives without a variable do not exist. A name
// that begins with '/' is a host path.
// Components are looked up exactly, then without regard to case (ASCII and MIK's Cyrillic
// pairs), then by their 8.3 form, first match in sorted order. The 8.3 form is a last try for
// directories and for a file that is opened to be read; a file that is created, or tested for
// before it is created, is never taken for a longer name that shares its 8.3 form.
#include "platform/platform.h"
#include "platform/paths.h"
#include "platform/environment.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

HostKind KindOf(const struct stat& st) { return S_ISDIR(st.st_mode) ? HostKind::Directory : HostKind::File; }

// The name as written, if it is there: one stat() tells that and what it is; a symbolic link
// to nothing is there too (as no file and no folder).
bool FoundAsWritten(const std::string& hostPath, HostKind& kind) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) == 0) {
        kind = KindOf(st);
        return true;
    }
    kind = HostKind::None;
    return lstat(hostPath.c_str(), &st) == 0;
}

std::vector<std::string> SortedEntries(const std::string& hostDir) {
    std::vector<std::string> names;
    DIR* d = opendir(hostDir.empty() ? "." : hostDir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string UnmappedDriveRoot(char letter) { return letter == 'C' ? HostVariable("HOME") : ""; }

NameStart StartOfName(std::string_view dosName) {
    // A host path: its components are found as they stand first, so only a name the
    // programs upper-cased (the viewer does) needs the lookup without case.
    if (!dosName.empty() && dosName[0] == '/') return {"/", dosName};
    if (StartsWithDrive(dosName)) return NameOnDrive(dosName[0], dosName.substr(2));
    if (!dosName.empty() && dosName[0] == '\\') return NameOnDrive('C', dosName);
    return {"", dosName};
}

FoundComponent LookUpComponent(const std::string& hostDir, const std::string& mikComponent, NameForms forms) {
    FoundComponent exact{MikToUtf8(mikComponent), true};
    if (FoundAsWritten(JoinHostPath(hostDir, exact.name), exact.kind)) return exact;
    std::vector<std::string> entries = SortedEntries(hostDir);
    std::string folded = UpCaseText(mikComponent);
    for (const auto& e : entries)
        if (UpCaseText(Utf8ToMik(e)) == folded && MikToUtf8(Utf8ToMik(e)) == e) return {e};
    if (forms == NameForms::NoShortForm) return {};
    for (const auto& e : entries) {
        std::string mik = Utf8ToMik(e);
        if (MikToUtf8(mik) == e && UpCaseText(ShortElement(mik)) == folded) return {e};
    }
    return {};
}

std::string JoinHostPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

const char HostSeparator = '/';

std::string NotAFolderReason(const std::string& hostPath) {
    struct stat st {};
    return std::strerror(stat(hostPath.c_str(), &st) != 0 ? errno : ENOTDIR);
}

HostKind HostKindOf(const std::string& hostPath) {
    struct stat st {};
    return stat(hostPath.c_str(), &st) == 0 ? KindOf(st) : HostKind::None;
}

std::vector<HostEntry> ListHostDirectory(const std::string& hostDir) {
    std::vector<HostEntry> entries;
    for (std::string& name : SortedEntries(hostDir)) {
        struct stat st {};
        if (stat(JoinHostPath(hostDir, name).c_str(), &st) != 0) continue;
        entries.push_back({std::move(name), S_ISDIR(st.st_mode), static_cast<int64_t>(st.st_size),
                           static_cast<int64_t>(st.st_mtime)});
    }
    return entries;
}

std::tm LocalTimeOf(int64_t seconds) {
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    return localtime_r(&moment, &local) ? local : std::tm{};
}

std::string HostDirectoryOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string AbsoluteHostPath(const std::string& hostPath) {
    if (hostPath.empty() || hostPath[0] == '/') return hostPath;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return hostPath;
    std::string dir = cwd;
    if (hostPath == ".") return dir;
    return JoinHostPath(dir, hostPath.rfind("./", 0) == 0 ? hostPath.substr(2) : hostPath);
}

std::string ProgramDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash == 0 ? 1 : slash);
}
