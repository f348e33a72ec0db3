// paths.h - inside platform/ only: the seam of DOS names, between what either system makes of
// them the same way (paths.cpp) and the system's side of their lookup on the host
// (posix_paths.cpp, win_paths.cpp).
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Names longer than this are cut to it before use.
inline constexpr size_t MaxFileName = 79;

// DOS compares names in MIK's upper case (UpCaseText) and sees a longer host name under its
// 8.3 form (ShortElement), both in platform.h for the toolkit too.
// The components of a DOS path, split at '\\' and '/'; empty ones dropped.
std::vector<std::string> SplitComponents(std::string_view rest);
// The name begins with a drive ("C:").
bool StartsWithDrive(std::string_view dosName);
// The environment variable that maps a drive letter (upper case) to a host folder, and the
// setting that does it when the variable is unset ("drive R").
std::string DriveVariable(char letter);
std::string DriveSetting(char letter);
// The folder the variable or the setting maps the drive to, "" when neither does.
std::string MappedDriveRoot(char letter);

// Where the components of a DOS name start on this system: the folder of its drive, its share
// or the host's root, or the current directory.
struct NameStart {
    std::string folder;          // "" for the current directory
    std::string_view rest;       // the name from its first component on
    bool found = true;           // false when the drive or share the name is on has no folder
    std::string ownPlace = "";   // the whole host path of a name the system keeps apart, if any
};
NameStart StartOfName(std::string_view dosName);
// A name on a drive (upper or lower case): the drive's folder, if it has one, and the rest.
NameStart NameOnDrive(char letter, std::string_view rest);
// The host path of a name with every component taken as written, for a first try that opens
// it at once; "" for a name the system keeps apart, or one on a drive with no folder.
std::string HostPathAsWritten(std::string_view dosName);
// The host folder of a drive letter (TAVRILON_DRIVE_X, else `drive X =` of the settings, else
// HOME for C: on Linux and the drive itself on Windows), "" when the drive does not exist.
std::string DriveRoot(char letter);
// The host folder of a drive that no variable maps ("" when the drive does not exist).
std::string UnmappedDriveRoot(char letter);
// One component looked up in a folder. A name found as written was looked at on the way, so
// what it is comes with it, and it shows that the folder is one (nothing is found in anything
// else): a path of many components then costs one look per component.
struct FoundComponent {
    std::string name;          // the host name, "" when nothing matches
    bool asWritten = false;    // found under the name as written; `kind` says what it is
    HostKind kind = HostKind::None;
};
// One component (MIK) in hostDir, looked up as written, then as the system compares names.
FoundComponent LookUpComponent(const std::string& hostDir, const std::string& mikComponent, NameForms forms);
// The host path names a folder that is there.
inline bool IsHostDirectory(const std::string& hostPath) { return HostKindOf(hostPath) == HostKind::Directory; }
// A host name in a host folder ("" is the current one).
std::string JoinHostPath(const std::string& dir, const std::string& name);
// The separator of this system's host paths.
extern const char HostSeparator;
// In the system's words, why hostPath is no folder to go into: it is missing, cannot be
// reached, or is a file.
std::string NotAFolderReason(const std::string& hostPath);
