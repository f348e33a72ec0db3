// The disk-backed array's swap file on Windows. It is opened with share mode 0, so while a
// viewer pages through it no other program can open, rename or delete it: that is its lock. A
// name that another viewer holds, that is a link (a reparse point) or that cannot be made is
// left alone, and the array pages through a file of its own instead: a unique hidden file in
// the same folder that the system deletes when it is closed (FILE_FLAG_DELETE_ON_CLOSE),
// whatever way the program ends. A named swap file is erased through its own handle, so the
// name goes only while it is this file's.
#include "platform/platform.h"
#include "platform/paths.h"
#include "platform/explain.h"
#include "platform/open_files.h"
#include "platform/win_host.h"

#include <fcntl.h>
#include <io.h>
#include <random>

namespace {

constexpr DWORD SwapAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr int UnnamedAttempts = 100;

HANDLE HandleOf(const SwapFile& s) { return reinterpret_cast<HANDLE>(_get_osfhandle(s.file.fd)); }

HANDLE MakeNamed(const std::wstring& host) {
    const HANDLE h = CreateFileW(host.c_str(), SwapAccess, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

// A file without a name of its own for anyone else: hidden, never shared, gone when closed.
HANDLE MakeUnnamed(const std::string& hostDir, DWORD& error) {
    std::random_device seed;
    std::mt19937 random(seed());
    error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < UnnamedAttempts && error == ERROR_FILE_EXISTS; ++attempt) {
        const std::string name = JoinHostPath(hostDir, ".BROWSER-" + std::to_string(random()) + ".SWP");
        const HANDLE h = CreateFileW(WideOf(name).c_str(), SwapAccess, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = GetLastError();
    }
    return INVALID_HANDLE_VALUE;
}

bool Adopt(SwapFile& s, HANDLE h, bool named, const std::string& hostPath, std::string_view dosName) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(h, &info);
    s.device = info.dwVolumeSerialNumber;
    s.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    AdoptSwapFile(s, fd, named, hostPath, dosName);
    return true;
}

}  // namespace

void MakeSwapFile(SwapFile& s, std::string_view dosName, const std::string& host, int* error) {
    const DWORD seen = GetFileAttributesW(WideOf(host).c_str());
    if (seen != INVALID_FILE_ATTRIBUTES && (seen & FILE_ATTRIBUTE_DIRECTORY)) {   // no file can be made there
        *error = DosAccessDenied;
        return NoteHandedOver([&] { NoteFileProblem("cannot create ", dosName, host, ": a folder of that name is there"); });
    }
    if (seen == INVALID_FILE_ATTRIBUTES || !(seen & FILE_ATTRIBUTE_REPARSE_POINT)) {
        const HANDLE named = MakeNamed(WideOf(host));
        if (named != INVALID_HANDLE_VALUE) {
            if (!Adopt(s, named, true, host, dosName)) *error = DosTooManyFiles;
            return;
        }
    }
    DWORD failure = 0;
    const HANDLE unnamed = MakeUnnamed(HostDirectoryOf(host), failure);
    if (unnamed == INVALID_HANDLE_VALUE) {
        *error = DosErrorFromWindows(failure);
        return NoteHandedOver([&] { NoteFileProblem("cannot create ", dosName, host, ": " + WindowsReason(failure)); });
    }
    if (!Adopt(s, unnamed, false, host, dosName)) *error = DosTooManyFiles;
}

// Marks the named file for deletion when its handle closes: the name goes with this file.
int RemoveSwapFileName(const SwapFile& s) {
    FILE_DISPOSITION_INFO gone{TRUE};
    if (SetFileInformationByHandle(HandleOf(s), FileDispositionInfo, &gone, sizeof gone)) return 0;
    return DosErrorFromWindows(GetLastError());
}
