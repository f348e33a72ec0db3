// DOS names on the host. A name is an optional drive ("C:") and components separated by '\'
// (or '/'). Drive X is the folder in TAVRILON_DRIVE_X; C: defaults to the home folder. A
// leading '\' starts at the root of drive C:, a name without drive or separator is relative to
// the current directory, and a name that begins with '/' is a host path.
// Components are looked up exactly, then without regard to case (ASCII and MIK's Cyrillic
// pairs), then by their 8.3 form, first match in sorted order. The 8.3 form is a last try for
// directories and for a file that is opened to be read; a file that is created, or tested for
// before it is created, is never taken for a longer name that shares its 8.3 form.
#include "platform/platform.h"
#include "platform/dos_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsDirectory(const std::string& hostPath) { return HostKindOf(hostPath) == HostKind::Directory; }

bool Exists(const std::string& hostPath) {
    struct stat st {};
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

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The host name of one component in hostDir, or "" when nothing matches.
std::string LookUpComponent(const std::string& hostDir, const std::string& mikComponent, NameForms forms) {
    std::string exact = MikToUtf8(mikComponent);
    if (Exists(Join(hostDir, exact))) return exact;
    std::vector<std::string> entries = SortedEntries(hostDir);
    std::string folded = UpCaseText(mikComponent);
    for (const auto& e : entries)
        if (UpCaseText(Utf8ToMik(e)) == folded && MikToUtf8(Utf8ToMik(e)) == e) return e;
    if (forms == NameForms::NoShortForm) return "";
    for (const auto& e : entries) {
        std::string mik = Utf8ToMik(e);
        if (MikToUtf8(mik) == e && UpCaseText(ShortElement(mik)) == folded) return e;
    }
    return "";
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

HostKind HostKindOf(const std::string& hostPath) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return HostKind::None;
    return S_ISDIR(st.st_mode) ? HostKind::Directory : HostKind::File;
}

std::vector<HostEntry> ListHostDirectory(const std::string& hostDir) {
    std::vector<HostEntry> entries;
    for (std::string& name : SortedEntries(hostDir)) {
        struct stat st {};
        if (stat(Join(hostDir, name).c_str(), &st) != 0) continue;
        entries.push_back({std::move(name), S_ISDIR(st.st_mode), static_cast<int64_t>(st.st_size),
                           static_cast<int64_t>(st.st_mtime)});
    }
    return entries;
}

std::tm LocalTimeOf(int64_t seconds) {
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

std::string DriveRoot(char letter) {
    letter = static_cast<char>(UpCaseChar(static_cast<uint8_t>(letter)));
    std::string var = std::string("TAVRILON_DRIVE_") + letter;
    if (const char* v = std::getenv(var.c_str()); v && *v) return v;
    if (letter == 'C')
        if (const char* home = std::getenv("HOME"); home && *home) return home;
    return "";
}

std::string HostPath(std::string_view dosName, int* error, NameForms lastForms) {
    *error = 0;
    if (dosName.size() > MaxFileName) dosName = dosName.substr(0, MaxFileName);
    std::string base;   // host folder the components start from ("" = current directory)
    std::string_view rest = dosName;
    if (!dosName.empty() && dosName[0] == '/') {
        // A host path: its components are found as they stand first, so only a name the
        // programs upper-cased (the viewer does) needs the lookup without case.
        base = "/";
    } else if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
        base = DriveRoot(rest[0]);
        if (base.empty()) {
            *error = DosPathNotFound;
            return "";
        }
        rest.remove_prefix(2);
    } else if (!rest.empty() && rest[0] == '\\') {
        base = DriveRoot('C');
        if (base.empty()) {
            *error = DosPathNotFound;
            return "";
        }
    }
    if (!base.empty() && !IsDirectory(base)) {
        *error = DosPathNotFound;
        return "";
    }

    std::vector<std::string> parts = SplitComponents(rest);
    if (parts.empty()) return base.empty() ? "." : base;
    std::string path = base;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::string host;
        if (parts[i] == "." || parts[i] == "..") host = parts[i];
        else host = LookUpComponent(path, parts[i], last ? lastForms : NameForms::All);
        if (host.empty()) {
            if (!last) {
                *error = DosPathNotFound;
                return "";
            }
            host = MikToUtf8(parts[i]);   // a file to be created gets the name as written
        }
        path = Join(path, host);
        if (!last && !IsDirectory(path)) {
            *error = DosPathNotFound;
            return "";
        }
    }
    return path;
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
    return dir + (dir.back() == '/' ? "" : "/") + (hostPath.rfind("./", 0) == 0 ? hostPath.substr(2) : hostPath);
}

std::string ProgramDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash == 0 ? 1 : slash);
}
