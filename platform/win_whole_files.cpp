// Whole files on Windows. A file is replaced as on Linux: a new file in the same folder, made
// with CREATE_NEW so that no other file is ever taken for it, flushed, then moved over the old
// one with MoveFileExW. Standard input and output are read and written through their handles,
// which the C run time's text mode (CR LF, Ctrl-Z) never sees.
#include "platform/whole_files.h"
#include "platform/platform.h"
#include "platform/win_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool Failed(WholeFileFailure& failure, const char* operation, DWORD error) {
    failure = {operation, WindowsReason(error)};
    return false;
}

// A reserved device name (CON, NUL, LPT1 ...) is no file, whatever folder it is written in.
bool NamesADevice(const std::string& hostPath, const char* operation, WholeFileFailure& failure) {
    const size_t at = hostPath.find_last_of("\\/:");
    if (!IsDeviceName(WideOf(at == std::string::npos ? hostPath : hostPath.substr(at + 1)))) return false;
    failure = {operation, "a device, not a file"};
    return true;
}

bool ReadHandle(HANDLE h, std::string& bytes, WholeFileFailure& failure) {
    std::string buffer(65536, '\0');
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
            const DWORD error = GetLastError();
            return error == ERROR_BROKEN_PIPE || Failed(failure, "read", error);   // a pipe's writer has gone: its end
        }
        if (n == 0) return true;
        bytes.append(buffer.data(), n);
    }
}

bool WriteHandle(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = 0;
        if (!WriteFile(h, bytes.data(), static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20)), &n, nullptr))
            return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// A new file beside the target, of a name no file has yet.
HANDLE CreateBeside(const std::string& target, std::wstring& temporary) {
    const size_t at = target.find_last_of("\\/");
    const std::wstring folder = WideOf(target.substr(0, at + 1));
    const std::wstring name = WideOf(target.substr(at + 1));
    for (unsigned n = 0;; ++n) {
        temporary = folder + L"~" + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n) + L".tmp";
        const HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS || n == 99) return h;
    }
}

// Written, flushed and moved over `target`; the new file is gone again when any step fails.
// Ctrl-C waits meanwhile (it would end the process between the steps).
bool WriteBeside(const std::string& target, std::string_view bytes, WholeFileFailure& failure) {
    std::wstring temporary;
    const HANDLE h = CreateBeside(target, temporary);
    if (h == INVALID_HANDLE_VALUE) return Failed(failure, "create", GetLastError());
    SetConsoleCtrlHandler(nullptr, TRUE);
    DWORD error = 0;
    if (!WriteHandle(h, bytes) || !FlushFileBuffers(h)) error = GetLastError();
    if (!CloseHandle(h) && error == 0) error = GetLastError();
    const char* operation = "write";
    if (error == 0 && !MoveFileExW(temporary.c_str(), WideOf(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        operation = "replace";
    }
    if (error != 0) DeleteFileW(temporary.c_str());
    SetConsoleCtrlHandler(nullptr, FALSE);
    return error == 0 || Failed(failure, operation, error);
}

bool FileIdentity(const std::string& hostPath, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE h = CreateFileW(WideOf(hostPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok;
}

}  // namespace

bool ReadWholeFile(const std::string& hostPath, std::string& bytes, WholeFileFailure& failure) {
    bytes.clear();
    if (NamesADevice(hostPath, "open", failure)) return false;
    const HANDLE h = CreateFileW(WideOf(hostPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed(failure, "open", GetLastError());
    const bool ok = ReadHandle(h, bytes, failure);
    CloseHandle(h);
    return ok;
}

bool ReadStandardInput(std::string& bytes, WholeFileFailure& failure) {
    bytes.clear();
    return ReadHandle(GetStdHandle(STD_INPUT_HANDLE), bytes, failure);
}

bool ReplaceWholeFile(const std::string& hostPath, std::string_view bytes, WholeFileFailure& failure) {
    const std::string target = AbsoluteHostPath(hostPath);
    if (NamesADevice(target, "write", failure)) return false;
    const DWORD attributes = GetFileAttributesW(WideOf(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        failure = {"write", std::strerror(EISDIR)};
        return false;
    }
    // MoveFileExW would refuse it only after the new file was written.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return Failed(failure, "write", ERROR_ACCESS_DENIED);
    return WriteBeside(target, bytes, failure);
}

bool SameHostFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return FileIdentity(a, ia) && FileIdentity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool WriteStandardOutput(std::string_view bytes, std::string_view utf8, WholeFileFailure& failure) {
    std::fflush(stdout);   // what went through the C library before comes first
    const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(h, &mode)) return WriteHandle(h, bytes) || Failed(failure, "write", GetLastError());
    if (!WriteConsoleText(h, utf8)) return Failed(failure, "write", GetLastError());
    return true;
}
