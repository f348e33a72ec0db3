// explain.cpp - notes of what failed, for the line before the run-time error. The host path of
// a name is found again through HostPath only when something failed, so the paths that work
// cost nothing.
#include "platform/explain.h"
#include "platform/paths.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct FailureNote {
    std::string text;        // after "program: "
    std::string followUp;    // the second line's, "" for none
    bool armed = false;      // the run ends over it
};
FailureNote Note;
std::string Name;
std::vector<std::pair<int, std::string>> PrintFailures;   // print number, text

// The rest of a DOS name as a host path fragment, with the host's separators.
std::string AsWritten(std::string_view dosPart) {
    std::string utf8 = MikToUtf8(dosPart);
    for (char& c : utf8)
        if (c == '\\' || c == '/') c = HostSeparator;
    while (!utf8.empty() && utf8.front() == HostSeparator) utf8.erase(0, 1);
    return utf8;
}

// The drive letter of a name, upper case, or 0 when it has none. A leading '\' is drive C:.
char DriveOf(std::string_view dosName) {
    if (StartsWithDrive(dosName)) return static_cast<char>(std::toupper(static_cast<unsigned char>(dosName[0])));
    if (!dosName.empty() && dosName[0] == '\\') return 'C';
    return 0;
}

// "drive R: is not mapped (set TAVRILON_DRIVE_R or 'drive R =' in tavrilon.conf)" when the
// name's drive has no folder.
std::string UnmappedDrive(std::string_view dosName) {
    const char drive = DriveOf(dosName);
    if (drive == 0 || !DriveRoot(drive).empty()) return "";
    return std::string("drive ") + drive + ": is not mapped (set " + DriveVariable(drive) + " or '" +
           DriveSetting(drive) + " =' in tavrilon.conf)";
}

// Where resolution of a name stops: the longest leading part that is a folder on the host,
// then the rest as written; the reason is why the next component is not there.
std::string PartialHostPath(std::string_view dosName, std::string& reason) {
    size_t cut = dosName.size();
    for (;;) {
        cut = cut == 0 ? std::string_view::npos : dosName.find_last_of("\\/", cut - 1);
        const bool atStart = cut == std::string_view::npos;
        std::string_view head = atStart ? std::string_view() : dosName.substr(0, cut == 0 ? 1 : cut);
        // A drive of its own ("R:") resolves as "R:\".
        if (head.size() == 2 && head[1] == ':') head = dosName.substr(0, 3);
        if (atStart && dosName.size() >= 2 && dosName[1] == ':') head = dosName.substr(0, 2);
        int err = 0;
        const std::string host = head.empty() ? "." : HostPath(head, &err);
        if (err == 0 && IsHostDirectory(host)) {
            const std::string base = AbsoluteHostPath(host);
            const std::string rest = AsWritten(dosName.substr(head.size()));
            reason = NotAFolderReason(JoinHostPath(base, rest.substr(0, rest.find(HostSeparator))));
            return rest.empty() ? base : JoinHostPath(base, rest);
        }
        if (atStart || cut == 0) break;
    }
    // Not even the drive's folder is there.
    const char drive = DriveOf(dosName);
    const std::string folder = drive ? DriveRoot(drive) : "";
    reason = folder.empty() ? std::strerror(ENOENT) : NotAFolderReason(folder);
    if (folder.empty()) return AsWritten(dosName);
    const std::string rest = AsWritten(dosName.substr(dosName[0] == '\\' ? 0 : 2));
    return rest.empty() ? folder : JoinHostPath(folder, rest);
}

void Arm(std::string text) {
    Note.text = std::move(text);
    Note.followUp.clear();
    Note.armed = true;
}

}  // namespace

void SetProgramName(std::string_view name) { Name = name; }

const std::string& ProgramName() {
    static const std::string unnamed = "tavrilon";   // code run without a command line (tests)
    return Name.empty() ? unnamed : Name;
}

void NoteFileFailure(std::string_view operation, std::string_view dosName, const std::string& hostPath,
                     int hostErrno) {
    const int saved = errno;
    int err = 0;
    const std::string host = hostPath.empty() ? HostPath(dosName, &err) : hostPath;
    if (err != 0) NoteUnresolvedName(operation, dosName);
    else NoteFileProblem("cannot " + std::string(operation) + " ", dosName, host, std::string(": ") + std::strerror(hostErrno));
    errno = saved;
}

void NoteUnresolvedName(std::string_view operation, std::string_view dosName) {
    const int saved = errno;
    std::string text = "cannot " + std::string(operation) + " " + MikToUtf8(dosName);
    if (std::string unmapped = UnmappedDrive(dosName); !unmapped.empty()) {
        text += ": " + unmapped;
    } else {
        std::string reason;
        const std::string host = PartialHostPath(dosName, reason);
        text += " (" + host + "): " + reason;
    }
    Arm(std::move(text));
    errno = saved;
}

void NoteFileProblem(std::string_view before, std::string_view dosName, const std::string& hostPath,
                     std::string_view after) {
    const int saved = errno;
    int err = 0;
    const std::string host = hostPath.empty() ? HostPath(dosName, &err) : hostPath;
    Arm(std::string(before) + MikToUtf8(dosName) + (err ? "" : " (" + AbsoluteHostPath(host) + ")") + std::string(after));
    errno = saved;
}

void NoteFailureText(std::string_view utf8) { Arm(std::string(utf8)); }

void AddExplanationLine(std::string_view utf8) { Note.followUp = utf8; }

void HandOverFailure() { Note.armed = false; }

bool ClaimHandedOverFailure() {
    if (Note.text.empty()) return false;
    Note.armed = true;
    return true;
}

void ForgetFailure() { Note = {}; }

std::string TakeFailureLine() {
    if (!Note.armed) return "";
    std::string line = ProgramName() + ": " + Note.text + "\n";
    if (!Note.followUp.empty()) line += ProgramName() + ": " + Note.followUp + "\n";
    Note = {};
    return line;
}

void NotePrintFailure(int print, std::string_view utf8) { PrintFailures.emplace_back(print, utf8); }

std::string TakePrintFailureLines() {
    std::stable_sort(PrintFailures.begin(), PrintFailures.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string lines;
    for (const auto& [print, text] : PrintFailures) lines += ProgramName() + ": " + text + "\n";
    PrintFailures.clear();
    return lines;
}

void ForgetPrintFailures() { PrintFailures.clear(); }
