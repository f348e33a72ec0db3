// files.cpp - the existence test and the search along PATH.
#include "platform/environment.h"
#include "screen/screen.h"

namespace {

// A name with a drive or from a root names one place; only other names are looked for in
// the program's directory and along PATH.
bool NamesOnePlace(std::string_view name) {
    return (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
}

// A host directory and a DOS name as one DOS name: the host part as MIK, '/' between
// components.
std::string InHostDirectory(const std::string& hostDir, std::string_view name) {
    std::string joined = Utf8ToMik(hostDir);
    if (joined.empty() || joined.back() != '/') joined += '/';
    for (char c : name) joined += c == '\\' ? '/' : c;
    return joined;
}

std::vector<std::string> PathDirectories() {
    std::vector<std::string> dirs;
    // As UTF-8 on every host, as the rest of a host path is taken.
    const std::string path = HostVariable("PATH");
    const std::string_view all(path);
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = std::min(all.find(PathListSeparator, start), all.size());
        // An empty element means the current directory, which the name itself has covered.
        if (end > start) dirs.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

// True when the file opened; it is closed again at once.
bool OpenedAndClosed(HostFile& f, int error) {
    if (error != 0) return false;
    CloseHostFile(f);
    return true;
}

}  // namespace

bool FileExists(std::string_view name, NameForms forms) {
    if (name.empty()) return false;
    HostFile f;
    int error = 0;
    OpenHostFile(f, name, OpenMode::Read, &error, forms);
    return OpenedAndClosed(f, error);
}

bool FileExistsAtHostPath(const std::string& hostPath) {
    if (hostPath.empty()) return false;
    HostFile f;
    int error = 0;
    // For reading alone: the report a check program hands to its viewer is still held against
    // other runs, and on Windows that hold lets others read it but not write it.
    OpenHostPath(f, "", hostPath, OpenMode::Read, &error);
    return OpenedAndClosed(f, error);
}

bool FindOnPath(std::string_view name, std::string& found) {
    const std::string wanted(name);   // `found` may be the very string `name` views
    if (FileExists(wanted)) {
        found = wanted;
        return true;
    }
    if (wanted.empty() || NamesOnePlace(wanted)) return false;
    std::vector<std::string> dirs = PathDirectories();
    dirs.insert(dirs.begin(), ProgramDirectory());
    for (const std::string& dir : dirs) {
        std::string candidate = InHostDirectory(dir, wanted);
        if (FileExists(candidate)) {
            found = std::move(candidate);
            return true;
        }
    }
    return false;
}
