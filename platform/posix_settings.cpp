// Where the settings files lie on Linux, after the XDG base directories: tavrilon/tavrilon.conf
// under each folder of $XDG_CONFIG_DIRS (/etc/xdg when unset), the first folder winning, then
// under $XDG_CONFIG_HOME (~/.config when unset). A folder that is not absolute is ignored.
#include "platform/settings.h"
#include "platform/environment.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* FileInFolder = "/tavrilon/tavrilon.conf";

bool Absolute(const std::string& folder) { return !folder.empty() && folder[0] == '/'; }

std::vector<std::string> SystemFolders() {
    std::string list = HostVariable("XDG_CONFIG_DIRS");
    if (list.empty()) list = "/etc/xdg";
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (std::string folder = list.substr(start, end - start); Absolute(folder)) folders.push_back(std::move(folder));
        start = end + 1;
    }
    return folders;
}

std::string UserFolder() {
    if (std::string folder = HostVariable("XDG_CONFIG_HOME"); Absolute(folder)) return folder;
    const std::string home = HostVariable("HOME");
    return home.empty() ? "" : home + "/.config";
}

SettingsFileBytes Refused(std::string reason) {
    return {SettingsFileBytes::Outcome::Refused, "", std::move(reason)};
}

}  // namespace

std::vector<std::string> SettingsFilePaths() {
    std::vector<std::string> files;
    const std::vector<std::string> system = SystemFolders();
    // The first folder counts most, so it is read last.
    for (auto folder = system.rbegin(); folder != system.rend(); ++folder) files.push_back(*folder + FileInFolder);
    if (const std::string user = UserFolder(); !user.empty()) files.push_back(user + FileInFolder);
    return files;
}

SettingsFileBytes ReadSettingsFile(const std::string& hostPath) {
    // Without blocking: a FIFO under the name would wait here for a writer.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return {};
    if (fd < 0) return Refused(std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    SettingsFileBytes read{SettingsFileBytes::Outcome::Read, "", ""};
    if (fstat(fd, &st) != 0) read = Refused(std::string("cannot be read: ") + std::strerror(errno));
    else if (!S_ISREG(st.st_mode)) read = Refused("is not a regular file");
    char buffer[4096];
    while (read.outcome == SettingsFileBytes::Outcome::Read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read = Refused(std::string("cannot be read: ") + std::strerror(errno));
        if (n <= 0) break;
        read.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return read;
}
