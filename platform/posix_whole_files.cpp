// Whole files on Linux. A file is replaced the way that leaves no half-written file under its
// name at any moment: a new file in the same folder (so the rename stays on one file system),
// synced, then renamed over the old one.
#include "platform/whole_files.h"
#include "platform/platform.h"
#include "platform/posix_signals.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Failed(WholeFileFailure& failure, const char* operation, int err) {
    failure = {operation, std::strerror(err)};
    return false;
}

bool ReadDescriptor(int fd, std::string& bytes, WholeFileFailure& failure) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
        else if (n == 0) return true;
        else if (errno != EINTR) return Failed(failure, "read", errno);
    }
}

bool WriteDescriptor(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A world-writable sticky folder: anyone may put a name there, no one may take another's away.
bool SharedFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
}

// The file a name stands for: a symbolic link's target, unless it lies in a shared folder.
std::string FileToReplace(const std::string& hostPath) {
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || SharedFolder(HostDirectoryOf(hostPath)))
        return hostPath;
    char target[PATH_MAX];
    return ::realpath(hostPath.c_str(), target) ? std::string(target) : hostPath;
}

// The new file's permissions: the old file's, or what the umask leaves of rw-rw-rw-.
mode_t NewFileMode(const struct stat* old) {
    if (old) return old->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file's name, for mkstemp: hidden beside the target, the target's name in it.
std::string TemporaryNameBeside(const std::string& target) {
    const size_t slash = target.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameAt) + "." + target.substr(nameAt) + ".XXXXXX";
}

// Written, synced and renamed over `target`; the new file is gone again when any step fails.
bool WriteBeside(const std::string& target, const struct stat* old, std::string_view bytes, WholeFileFailure& failure) {
    std::string temporary = TemporaryNameBeside(target);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return Failed(failure, "create", errno);
    int err = 0;
    if (::fchmod(fd, NewFileMode(old)) != 0 || !WriteDescriptor(fd, bytes) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;   // a full disk may show only here
    if (err != 0) {
        ::unlink(temporary.c_str());
        return Failed(failure, "write", err);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return Failed(failure, "replace", err);
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& hostPath, std::string& bytes, WholeFileFailure& failure) {
    bytes.clear();
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failed(failure, "open", errno);
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 ? true : Failed(failure, "open", errno);
    if (ok && S_ISDIR(st.st_mode)) ok = Failed(failure, "read", EISDIR);
    ok = ok && ReadDescriptor(fd, bytes, failure);
    ::close(fd);
    return ok;
}

bool ReadStandardInput(std::string& bytes, WholeFileFailure& failure) {
    bytes.clear();
    return ReadDescriptor(STDIN_FILENO, bytes, failure);
}

bool ReplaceWholeFile(const std::string& hostPath, std::string_view bytes, WholeFileFailure& failure) {
    const std::string target = FileToReplace(hostPath);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return Failed(failure, "write", errno);
    if (exists && S_ISDIR(old.st_mode)) return Failed(failure, "write", EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        failure = {"write", "not a regular file"};
        return false;
    }
    // The rename would replace a read-only file too, which its owner made so to keep it.
    if (exists && ::access(target.c_str(), W_OK) != 0) return Failed(failure, "write", errno);
    const sigset_t terminating = TerminatingSignalSet();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &terminating, &before);
    const bool ok = WriteBeside(target, exists ? &old : nullptr, bytes, failure);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

bool SameHostFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool WriteStandardOutput(std::string_view bytes, std::string_view, WholeFileFailure& failure) {
    std::fflush(stdout);   // what went through the C library before comes first
    if (!WriteDescriptor(STDOUT_FILENO, bytes)) return Failed(failure, "write", errno);
    return true;
}
