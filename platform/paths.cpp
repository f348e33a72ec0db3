// DOS names on the host, on either system. A name is an optional drive ("C:") and components
// separated by '\' (or '/'). Drive X is the folder in TAVRILON_DRIVE_X, else the one `drive X =`
// of the settings names, else what the system makes of the drive; a leading '\' starts at the root of drive C:, a name without drive or
// separator is relative to the current directory. Where else a name may start (a host path, a
// share) and how one component is found in a folder are the system's (posix_paths.cpp,
// win_paths.cpp); the components are then followed in turn: every one but the last must be a
// folder, and a last one that matches nothing is kept as written, so it can be created.
#include "platform/platform.h"
#include "platform/paths.h"
#include "platform/settings.h"

#include <algorithm>

namespace {

std::string PathNotFound(int* error) {
    *error = DosPathNotFound;
    return "";
}

// The start folder is checked only when its first component is not found in it as written:
// one that is shows it is a folder.
std::string FollowComponents(std::string path, const std::vector<std::string>& parts, NameForms lastForms,
                             int* error) {
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        FoundComponent found;
        if (parts[i] == "." || parts[i] == "..") found.name = parts[i];
        else found = LookUpComponent(path, parts[i], last ? lastForms : NameForms::All);
        if (i == 0 && !found.asWritten && !path.empty() && !IsHostDirectory(path)) return PathNotFound(error);
        if (found.name.empty()) {
            if (!last) return PathNotFound(error);
            found.name = MikToUtf8(parts[i]);   // a file to be created gets the name as written
        }
        path = JoinHostPath(path, found.name);
        if (last) break;
        const HostKind kind = found.asWritten ? found.kind : HostKindOf(path);
        if (kind != HostKind::Directory) return PathNotFound(error);
    }
    return path;
}

}  // namespace

// How DOS compares file names: without regard to case, and a longer name under its 8.3 form.
std::string ShortElement(std::string_view element) {
    if (element == "." || element == "..") return std::string(element);
    const size_t dot = element.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(element.substr(0, 8));
    std::string shortened(element.substr(0, std::min<size_t>(dot, 8)));
    const std::string_view extension = element.substr(dot + 1, 3);
    if (!extension.empty()) shortened += "." + std::string(extension);
    return shortened;
}

std::vector<std::string> SplitComponents(std::string_view rest) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

bool StartsWithDrive(std::string_view dosName) {
    if (dosName.size() < 2 || dosName[1] != ':') return false;
    const char letter = dosName[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

std::string DriveVariable(char letter) { return std::string("TAVRILON_DRIVE_") + letter; }

std::string MappedDriveRoot(char letter) {
    letter = static_cast<char>(UpCaseChar(static_cast<uint8_t>(letter)));
    return SettingValue(DriveVariable(letter).c_str(), DriveSetting(letter));
}

std::string DriveSetting(char letter) {
    return std::string("drive ") + static_cast<char>(UpCaseChar(static_cast<uint8_t>(letter)));
}

std::string DriveRoot(char letter) {
    if (std::string mapped = MappedDriveRoot(letter); !mapped.empty()) return mapped;
    return UnmappedDriveRoot(static_cast<char>(UpCaseChar(static_cast<uint8_t>(letter))));
}

NameStart NameOnDrive(char letter, std::string_view rest) {
    std::string root = DriveRoot(letter);
    const bool found = !root.empty();
    return {std::move(root), rest, found};
}

std::string HostPath(std::string_view dosName, int* error, NameForms lastForms) {
    *error = 0;
    const NameStart start = StartOfName(dosName.substr(0, MaxFileName));
    if (!start.found) return PathNotFound(error);
    const std::vector<std::string> parts =
        start.ownPlace.empty() ? SplitComponents(start.rest) : std::vector<std::string>{};
    // With components to follow, they show whether the start folder is one (FollowComponents).
    if (parts.empty() && !start.folder.empty() && !IsHostDirectory(start.folder)) return PathNotFound(error);
    if (!start.ownPlace.empty()) return start.ownPlace;
    if (parts.empty()) return start.folder.empty() ? "." : start.folder;
    return FollowComponents(start.folder, parts, lastForms, error);
}

std::string HostPathAsWritten(std::string_view dosName) {
    const NameStart start = StartOfName(dosName.substr(0, MaxFileName));
    if (!start.found || !start.ownPlace.empty()) return "";
    const std::vector<std::string> parts = SplitComponents(start.rest);
    if (parts.empty()) return "";
    std::string path = start.folder;
    for (const std::string& part : parts) path = JoinHostPath(path, MikToUtf8(part));
    return path;
}

// UTF-8 on both systems: the path's own narrow form is UTF-8 only on Linux.
std::filesystem::path HostFsPath(std::string_view hostPath) {
    return std::filesystem::path(std::u8string(hostPath.begin(), hostPath.end()));
}

std::string HostPathText(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}
