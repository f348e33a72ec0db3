// Where the settings files lie on Windows: %ProgramData%\tavrilon\tavrilon.conf for every
// user of the machine, then %APPDATA%\tavrilon\tavrilon.conf for one user.
#include "platform/settings.h"
#include "platform/environment.h"
#include "platform/win_host.h"

namespace {

constexpr const char* FileInFolder = "\\tavrilon\\tavrilon.conf";

SettingsFileBytes Refused(std::string reason) {
    return {SettingsFileBytes::Outcome::Refused, "", std::move(reason)};
}

}  // namespace

std::vector<std::string> SettingsFilePaths() {
    std::vector<std::string> files;
    for (const char* folder : {"ProgramData", "APPDATA"})
        if (const std::string path = HostVariable(folder); !path.empty()) files.push_back(path + FileInFolder);
    return files;
}

SettingsFileBytes ReadSettingsFile(const std::string& hostPath) {
    const std::wstring host = WideOf(hostPath);
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD failure = GetLastError();
        // An absent file or folder returns a default-constructed result, without the reason text
        // that other failures carry.
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) return {};
        return Refused("cannot be read: " + WindowsReason(failure));
    }
    // Tested before the open, since CreateFileW without backup semantics fails on a directory with
    // a less telling access error.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Refused("is not a regular file");
    const HANDLE h = CreateFileW(host.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Refused("cannot be read: " + WindowsReason(GetLastError()));
    SettingsFileBytes read{SettingsFileBytes::Outcome::Read, "", ""};
    // A refusal here skips the loop below but still reaches CloseHandle.
    if (GetFileType(h) != FILE_TYPE_DISK) read = Refused("is not a regular file");
    char buffer[4096];
    while (read.outcome == SettingsFileBytes::Outcome::Read) {
        DWORD n = 0;
        // A failed read leaves n at 0, so the next line ends the loop; the refusal replaces the
        // whole result, dropping bytes already gathered. A 10000-byte file arrives as 4096, 4096
        // and 1808 bytes, then a read of 0 ends it.
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) read = Refused("cannot be read: " + WindowsReason(GetLastError()));
        if (n == 0) break;
        read.bytes.append(buffer, n);
    }
    CloseHandle(h);
    return read;
}
