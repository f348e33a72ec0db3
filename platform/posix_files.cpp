// Host files on Linux: how a name becomes an open descriptor, and the reads and writes on it,
// which a signal or a descriptor that is not ready yet interrupts. What is done with an open
// file is the same on both systems (files.cpp).
#include "platform/platform.h"
#include "platform/explain.h"
#include "platform/open_files.h"
#include "platform/posix_signals.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a regular file is one of the programs' files: a FIFO, socket or device under the name
// could block or never end, so it is refused like a file that may not be opened.
bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// What failed, in errno's words for it; returns the failure's DOS code.
int NoteErrnoFailure(const char* operation, std::string_view dosName, const std::string& host, int err) {
    NoteFileFailure(operation, dosName, host, err);
    return DosErrorFromErrno(err);
}

// A run holds each file it writes: an exclusive lock on the open file (flock), taken without
// waiting, so that two runs in one folder never write into one report. A file system that
// keeps no such locks leaves the file unheld rather than unwritable. 0, or the DOS code with
// the explanation noted.
int HoldAgainstOtherRuns(std::string_view dosName, const std::string& host, int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            CheckPendingSignal();
            continue;
        }
        if (errno != EWOULDBLOCK) return 0;   // ENOLCK, EOPNOTSUPP, EINVAL: no locks kept there
        NoteFileProblem("another run is using ", dosName, host, "");
        return DosAccessDenied;
    }
    return 0;
}

// Why the file under a name about to be created may not be emptied (0: it may): `dir` is the
// folder's status, `shared` whether that folder is a shared one.
int RefusalBeforeTruncating(std::string_view dosName, const std::string& host, int fd, bool shared,
                            const struct stat& dir) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return NoteErrnoFailure("create", dosName, host, errno);
    const char* refusal = nullptr;
    if (!S_ISREG(st.st_mode)) refusal = ": not a regular file";
    else if (shared && st.st_uid != geteuid() && st.st_uid != dir.st_uid) refusal = ": another user's file in a shared folder";
    else if (shared && st.st_nlink > 1) refusal = ": a file with a second name (a hard link) in a shared folder";
    if (refusal) NoteFileProblem("will not write ", dosName, host, refusal);
    return refusal ? DosAccessDenied : HoldAgainstOtherRuns(dosName, host, fd);
}

// Creating replaces an existing file, but the file is opened without truncating, looked at and
// held first, so a refusal truncates nothing. A world-writable sticky directory (a shared
// folder) is where another user can plant a symlink, a file of their own or a hard link to one
// of ours under our name: there no symlink is followed, a file owned by neither this user nor
// the directory's owner is not taken, and neither is a file with a second name. Anything but a
// regular file under the name is refused everywhere. Each refusal is noted for the line that
// says what failed.
int OpenForCreating(std::string_view dosName, const std::string& host, int& fd) {
    struct stat dir {};
    const bool shared = ::stat(HostDirectoryOf(host).c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
                        (dir.st_mode & S_IWOTH);
    fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (shared ? O_NOFOLLOW : 0), 0666);
    if (fd < 0 && shared && errno == ELOOP) {
        NoteFileProblem("will not write ", dosName, host, ": a symbolic link in a shared folder");
        return DosAccessDenied;
    }
    if (fd < 0) return NoteErrnoFailure("create", dosName, host, errno);
    int code = RefusalBeforeTruncating(dosName, host, fd, shared, dir);
    if (code == 0 && ::ftruncate(fd, 0) != 0) {
        code = NoteErrnoFailure("create", dosName, host, errno);
    }
    if (code) {
        ::close(fd);
        fd = -1;
    }
    return code;
}

int OpenExisting(std::string_view dosName, const std::string& host, int& fd) {
    // Without blocking: a FIFO would wait here for its other end.
    fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return NoteErrnoFailure("open", dosName, host, errno);
    if (!IsRegularFile(fd)) {   // a directory, a FIFO, a socket or a device
        NoteFileProblem("", dosName, host, " is not a regular file");
        ::close(fd);
        fd = -1;
        return DosAccessDenied;
    }
    return 0;
}

// Whether a read or write that failed with `err` is to be made again: after a signal (which
// ends the program here when it is one of the terminating ones) and, on a descriptor that
// cannot take or give bytes yet, once it can. A failure with a signal pending (SIGXFSZ or
// SIGPIPE, raised by that very write) ends the program through the signal as well.
bool TryAgain(int fd, int err, short events) {
    CheckPendingSignal();
    if (err == EINTR) return true;
    if (err != EAGAIN) return false;
    WaitForDescriptor(fd, events, -1);
    return true;
}

template <class Transfer>
ssize_t Retried(int fd, short events, Transfer transfer) {
    for (;;) {
        const ssize_t moved = transfer();
        if (moved >= 0 || !TryAgain(fd, errno, events)) return moved;
    }
}

}  // namespace

int OpenHostDescriptor(std::string_view dosName, const std::string& host, OpenMode mode, int& fd) {
    return mode == OpenMode::Create ? OpenForCreating(dosName, host, fd) : OpenExisting(dosName, host, fd);
}

int TryOpenForReading(const std::string& host) {
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || IsRegularFile(fd)) return fd;
    ::close(fd);
    return -1;
}

int HoldingDescriptor(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

ssize_t ReadSome(int fd, void* buffer, size_t n) {
    return Retried(fd, POLLIN, [&] { return ::read(fd, buffer, n); });
}

ssize_t WriteSome(int fd, const void* buffer, size_t n) {
    return Retried(fd, POLLOUT, [&] { return ::write(fd, buffer, n); });
}

ssize_t ReadSomeAt(int fd, void* buffer, size_t n, int64_t position) {
    return Retried(fd, POLLIN, [&] { return ::pread(fd, buffer, n, static_cast<off_t>(position)); });
}

ssize_t WriteSomeAt(int fd, const void* buffer, size_t n, int64_t position) {
    return Retried(fd, POLLOUT, [&] { return ::pwrite(fd, buffer, n, static_cast<off_t>(position)); });
}

std::FILE* OpenHostStream(const std::string& hostPath, const char* mode) { return std::fopen(hostPath.c_str(), mode); }
