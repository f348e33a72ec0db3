// The POSIX calls of win_posix.h on Windows. Positional reads and writes go to the file handle
// behind the C run-time descriptor with the offset in an OVERLAPPED record, which on a handle
// opened for synchronous use reads or writes at that offset and waits for it.
#include "platform/win_posix.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <io.h>

namespace {

int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_HANDLE: return EBADF;
    default: return EACCES;
    }
}

OVERLAPPED At(off_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    return at;
}

// One call moves at most this much, so the count always fits a DWORD.
constexpr size_t LargestTransfer = 1u << 30;

}  // namespace

void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength) {
    if (needleLength == 0) return const_cast<void*>(haystack);
    if (needleLength > haystackLength) return nullptr;
    const auto* h = static_cast<const unsigned char*>(haystack);
    const auto* n = static_cast<const unsigned char*>(needle);
    const size_t lastStart = haystackLength - needleLength;
    for (size_t at = 0; at <= lastStart; ++at) {
        const void* first = std::memchr(h + at, n[0], lastStart - at + 1);
        if (!first) return nullptr;
        at = static_cast<size_t>(static_cast<const unsigned char*>(first) - h);
        if (std::memcmp(h + at, n, needleLength) == 0) return const_cast<unsigned char*>(h + at);
    }
    return nullptr;
}

ssize_t pread(int fd, void* buffer, size_t n, off_t offset) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(n < LargestTransfer ? n : LargestTransfer);
    if (ReadFile(file, buffer, wanted, &got, &at)) return static_cast<ssize_t>(got);
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    errno = ErrnoOf(error);
    return -1;
}

ssize_t pwrite(int fd, const void* buffer, size_t n, off_t offset) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at = At(offset);
    DWORD put = 0;
    const DWORD wanted = static_cast<DWORD>(n < LargestTransfer ? n : LargestTransfer);
    if (WriteFile(file, buffer, wanted, &put, &at)) return static_cast<ssize_t>(put);
    errno = ErrnoOf(GetLastError());
    return -1;
}
