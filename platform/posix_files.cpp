// Opening host files on Linux. What is done with an open file is the same on both
// systems (files.cpp); only how a name becomes an open descriptor differs.
#include "platform/platform.h"
#include "platform/explain.h"
#include "platform/open_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a regular file is one of the programs' files: a FIFO, socket or device under the name
// could block or never end, so it is refused like a file that may not be opened.
bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Creating replaces an existing file, but the file is opened without truncating and looked at
// first, so a refusal truncates nothing. A world-writable sticky directory (a shared folder)
// is where another user can plant a symlink or a file of their own under our name: there no
// symlink is followed and a file owned by neither this user nor the directory's owner is not
// taken. Anything but a regular file under the name is refused everywhere. Each refusal is
// noted for the line that says what failed.
int OpenForCreating(std::string_view dosName, const std::string& host, int& fd) {
    struct stat dir {};
    const bool shared = ::stat(HostDirectoryOf(host).c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
                        (dir.st_mode & S_IWOTH);
    fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (shared ? O_NOFOLLOW : 0), 0666);
    if (fd < 0 && shared && errno == ELOOP) NoteFileProblem("will not write ", dosName, host, ": a symbolic link in a shared folder");
    else if (fd < 0) NoteFileFailure("create", dosName, host, errno);
    if (fd < 0) return shared && errno == ELOOP ? DosAccessDenied : DosErrorFromErrno(errno);
    struct stat st {};
    int code = 0;
    if (fstat(fd, &st) != 0) {
        NoteFileFailure("create", dosName, host, errno);
        code = DosErrorFromErrno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        NoteFileProblem("will not write ", dosName, host, ": not a regular file");
        code = DosAccessDenied;
    } else if (shared && st.st_uid != geteuid() && st.st_uid != dir.st_uid) {
        NoteFileProblem("will not write ", dosName, host, ": another user's file in a shared folder");
        code = DosAccessDenied;
    } else if (::ftruncate(fd, 0) != 0) {
        NoteFileFailure("create", dosName, host, errno);
        code = DosErrorFromErrno(errno);
    }
    if (code) {
        ::close(fd);
        fd = -1;
    }
    return code;
}

int OpenExisting(std::string_view dosName, const std::string& host, OpenMode mode, int& fd) {
    // Without blocking: a FIFO would wait here for its other end.
    fd = ::open(host.c_str(), (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) NoteFileFailure("open", dosName, host, errno);
    if (fd < 0) return DosErrorFromErrno(errno);
    if (!IsRegularFile(fd)) {   // a directory, a FIFO, a socket or a device
        NoteFileProblem("", dosName, host, " is not a regular file");
        ::close(fd);
        fd = -1;
        return DosAccessDenied;
    }
    return 0;
}

}  // namespace

void OpenHostPath(HostFile& f, std::string_view dosName, const std::string& hostPath, OpenMode mode,
                  int* error) {
    if (error) *error = 0;
    f.fd = -1;
    f.name = std::string(dosName.substr(0, 79));
    f.hostPath = hostPath;
    int fd = -1;
    const int code = mode == OpenMode::Create ? OpenForCreating(dosName, hostPath, fd)
                                              : OpenExisting(dosName, hostPath, mode, fd);
    if (code) return Fail(code, error);
    f.fd = fd;
    RegisterOpenFile(f);
}
