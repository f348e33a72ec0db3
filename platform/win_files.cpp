// Host files on Windows. A file is opened through its UTF-16 name and handed to the C run time
// as a descriptor, so that everything done with an open file is the same source as on Linux
// (files.cpp); reads and writes at a position go to the file handle behind the descriptor.
//
// Tables and the other files are opened with sharing for others' reads and writes: the
// register's own system may have its tables open while the programs read them. A file that
// is created is held against other runs: others may read it but neither write nor delete it
// while it is open, so a second run that would create it meets a sharing violation. A file
// that another program holds without sharing is a sharing violation too, DOS code 5. Only
// disk files are opened: a device (by its reserved name or as GetFileType tells) is refused
// with 5.
#include "platform/platform.h"
#include "platform/explain.h"
#include "platform/open_files.h"
#include "platform/win_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <unistd.h>

namespace {

std::wstring_view FileNameOf(std::wstring_view path) {
    const size_t at = path.find_last_of(L"\\/:");
    return at == std::wstring_view::npos ? path : path.substr(at + 1);
}

// A file read is shared with every other use: the register's own system may be writing it.
constexpr DWORD ReadSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A failed transfer with the console closing (or Ctrl-Break with the break check on) ends the
// program as that event does, as a signal does on Linux.
ssize_t Checked(ssize_t moved) {
    if (moved < 0) CheckPendingSignal();
    return moved;
}

int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_HANDLE: return EBADF;
    default: return EACCES;
    }
}

// The offset in an OVERLAPPED record: on a handle opened for synchronous use WriteFile then
// moves the bytes at that offset and waits for them, and the handle's own position is of no
// account.
OVERLAPPED At(int64_t position) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(position) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(position) >> 32);
    return at;
}

// One call moves at most this much, so the count always fits a DWORD.
constexpr size_t LargestTransfer = 1u << 30;

DWORD Transferable(size_t n) { return static_cast<DWORD>(std::min(n, LargestTransfer)); }

// Reads go through the handle's own position, not an offset in an OVERLAPPED record: a read at
// an offset costs about three times a plain ReadFile under wine. The position is asked for
// rather than remembered (whatever else moved it, or a handle that came anew under the same
// descriptor, cannot mislead the read) and set only where it stands elsewhere: a table read
// block after block sets it once, and the first block read after a record read out of order
// sets it again.
bool PositionHandleAt(HANDLE h, int64_t position) {
    LARGE_INTEGER standing{};
    if (!SetFilePointerEx(h, LARGE_INTEGER{}, &standing, FILE_CURRENT)) return false;
    if (standing.QuadPart == position) return true;
    LARGE_INTEGER wanted{};
    wanted.QuadPart = position;
    return SetFilePointerEx(h, wanted, nullptr, FILE_BEGIN);
}

ssize_t ReadAt(int fd, void* buffer, size_t n, int64_t position) {
    const HANDLE h = HandleOf(fd);
    DWORD got = 0;
    if (PositionHandleAt(h, position) && ReadFile(h, buffer, Transferable(n), &got, nullptr))
        return static_cast<ssize_t>(got);
    errno = ErrnoOf(GetLastError());
    return -1;
}

ssize_t WriteAt(int fd, const void* buffer, size_t n, int64_t position) {
    OVERLAPPED at = At(position);
    DWORD put = 0;
    if (WriteFile(HandleOf(fd), buffer, Transferable(n), &put, &at)) return static_cast<ssize_t>(put);
    errno = ErrnoOf(GetLastError());
    return -1;
}

// What failed, in the system's words for it; returns the failure's DOS code.
int NoteWindowsFailure(const char* operation, std::string_view dosName, const std::string& hostPath,
                       DWORD failure) {
    NoteFileProblem(operation, dosName, hostPath, ": " + WindowsReason(failure));
    return DosErrorFromWindows(failure);
}

// Only a disk file is one of the programs' files, and one opened to be created is emptied
// after that look. 0, or the DOS code of the refusal.
int TakeOpenedFile(HANDLE h, std::string_view dosName, const std::string& hostPath, OpenMode mode) {
    if (GetFileType(h) != FILE_TYPE_DISK) {
        NoteFileProblem("", dosName, hostPath, " is not a regular file");
        return DosAccessDenied;
    }
    if (mode == OpenMode::Create && !SetEndOfFile(h))
        return NoteWindowsFailure("cannot create ", dosName, hostPath, GetLastError());
    return 0;
}

}  // namespace

int OpenHostDescriptor(std::string_view dosName, const std::string& hostPath, OpenMode mode, int& fd) {
    const std::wstring host = WideOf(hostPath);
    if (IsDeviceName(FileNameOf(host))) {
        NoteFileProblem("", dosName, hostPath, " is a device, not a file");
        return DosAccessDenied;
    }
    const DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_WRITE;
    // Creating opens without truncating and looks first, so a refused file keeps its contents.
    // A directory is refused by CreateFileW itself (no FILE_FLAG_BACKUP_SEMANTICS): access denied.
    const DWORD how = mode == OpenMode::Create ? OPEN_ALWAYS : OPEN_EXISTING;
    const char* operation = mode == OpenMode::Create ? "cannot create " : "cannot open ";
    const DWORD sharing = mode == OpenMode::Create ? FILE_SHARE_READ : ReadSharing;
    const HANDLE h = CreateFileW(host.c_str(), access, sharing, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && mode == OpenMode::Create && GetLastError() == ERROR_SHARING_VIOLATION) {
        NoteFileProblem("another run is using ", dosName, hostPath, "");
        return DosAccessDenied;
    }
    if (h == INVALID_HANDLE_VALUE) return NoteWindowsFailure(operation, dosName, hostPath, GetLastError());
    if (const int refused = TakeOpenedFile(h, dosName, hostPath, mode)) {
        CloseHandle(h);
        fd = -1;
        return refused;
    }
    const int flags = _O_BINARY | (mode == OpenMode::Read ? _O_RDONLY : _O_WRONLY);
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
    if (fd >= 0) return 0;
    CloseHandle(h);
    NoteFileProblem(operation, dosName, hostPath, ": too many open files");
    return DosTooManyFiles;
}

int TryOpenForReading(const std::string& hostPath) {
    const std::wstring host = WideOf(hostPath);
    if (IsDeviceName(FileNameOf(host))) return -1;
    const HANDLE h = CreateFileW(host.c_str(), GENERIC_READ, ReadSharing, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    const int fd = GetFileType(h) == FILE_TYPE_DISK ? _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDONLY) : -1;
    if (fd < 0) CloseHandle(h);
    return fd;
}

int HoldingDescriptor(int fd) {
    HANDLE copy = nullptr;
    const HANDLE process = GetCurrentProcess();
    const int held = DuplicateHandle(process, HandleOf(fd), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)
                         ? _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_BINARY | _O_RDONLY)
                         : -1;
    if (held < 0 && copy) CloseHandle(copy);
    if (held < 0) errno = EMFILE;   // the handles or descriptors are used up
    return held;
}

// Disk files never ask to be tried again: there are no signals, and no descriptor is made
// non-blocking.
ssize_t ReadSome(int fd, void* buffer, size_t n) { return Checked(::read(fd, buffer, static_cast<unsigned>(n))); }

ssize_t WriteSome(int fd, const void* buffer, size_t n) { return Checked(::write(fd, buffer, static_cast<unsigned>(n))); }

ssize_t ReadSomeAt(int fd, void* buffer, size_t n, int64_t position) { return Checked(ReadAt(fd, buffer, n, position)); }

ssize_t WriteSomeAt(int fd, const void* buffer, size_t n, int64_t position) {
    return Checked(WriteAt(fd, buffer, n, position));
}

std::FILE* OpenHostStream(const std::string& hostPath, const char* mode) {
    return _wfopen(WideOf(hostPath).c_str(), WideOf(mode).c_str());
}
