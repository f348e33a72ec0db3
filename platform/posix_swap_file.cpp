// The disk-backed array's swap file on Linux. It is never a file that someone else can read or
// has planted: a name that holds anything but this user's own regular file is left alone and
// the array pages through a file without a name; the user's own file is taken only when no
// other viewer holds its lock, and then it is made anew.
#include "platform/platform.h"
#include "platform/paths.h"
#include "platform/explain.h"
#include "platform/open_files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool OwnRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == geteuid(); }

bool TakeLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// True while `hostPath` is the file `fd` has open.
bool NameRefersTo(const std::string& hostPath, int fd) {
    struct stat named {}, open {};
    return ::lstat(hostPath.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

// A new file under the name, locked and checked to be the one the name refers to; -1 when
// any step fails (a file this call made and could not use is removed again).
int MakeNamed(const std::string& hostPath) {
    const int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (TakeLock(fd) && NameRefersTo(hostPath, fd)) return fd;
    if (NameRefersTo(hostPath, fd)) ::unlink(hostPath.c_str());
    ::close(fd);
    return -1;
}

// The user's own BROWSER.SWP left by an earlier viewer: taken over (removed and made anew)
// only when no viewer holds its lock; -1 otherwise.
int TakeOver(const std::string& hostPath, const struct stat& seen) {
    const int old = ::open(hostPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return -1;
    struct stat st {};
    int fd = -1;
    // The old file stays locked until the new one is in place, so no viewer takes it meanwhile.
    if (::fstat(old, &st) == 0 && SameFile(st, seen) && OwnRegularFile(st) && TakeLock(old) &&
        ::unlink(hostPath.c_str()) == 0)
        fd = MakeNamed(hostPath);
    ::close(old);
    return fd;
}

// A swap file without a name in `hostDir`: O_TMPFILE, or a unique private name removed at
// once where the file system has no O_TMPFILE. -1 with errno set when neither can be made.
int MakeUnnamed(const std::string& hostDir) {
    int fd = ::open(hostDir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string pattern = JoinHostPath(hostDir, ".BROWSER-XXXXXX");
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
}

void Adopt(SwapFile& s, int fd, bool named, const std::string& host, std::string_view dosName) {
    struct stat st {};
    ::fstat(fd, &st);
    s.device = st.st_dev;
    s.inode = st.st_ino;
    AdoptSwapFile(s, fd, named, host, dosName);
}

}  // namespace

void MakeSwapFile(SwapFile& s, std::string_view dosName, const std::string& host, int* error) {
    struct stat seen {};
    int fd = -1;
    if (::lstat(host.c_str(), &seen) == 0) {
        if (S_ISDIR(seen.st_mode)) {   // no file can be made there at all
            *error = DosAccessDenied;
            return NoteHandedOver([&] { NoteFileFailure("create", dosName, host, EISDIR); });
        }
        if (OwnRegularFile(seen)) fd = TakeOver(host, seen);
    } else if (errno == ENOENT) {
        fd = MakeNamed(host);
    }
    if (fd >= 0) return Adopt(s, fd, true, host, dosName);
    fd = MakeUnnamed(HostDirectoryOf(host));
    if (fd < 0) {
        *error = DosErrorFromErrno(errno);
        return NoteHandedOver([&] { NoteFileFailure("create", dosName, host, errno); });
    }
    Adopt(s, fd, false, host, dosName);
}

// The name goes only while it still refers to the file made for it.
int RemoveSwapFileName(const SwapFile& s) {
    struct stat named {};
    if (::lstat(s.file.hostPath.c_str(), &named) != 0) return DosErrorFromErrno(errno);
    if (named.st_dev != s.device || named.st_ino != s.inode) return 0;   // someone else's now
    return ::unlink(s.file.hostPath.c_str()) == 0 ? 0 : DosErrorFromErrno(errno);
}
