// Host names and errors on Windows, for every Windows file of the platform: UTF-8 and UTF-16,
// Windows errors as DOS codes and in the system's words, the reserved device names, text on
// the console.
#include "platform/platform.h"
#include "platform/win_host.h"

#include <algorithm>

// Converts in two calls: the first has no buffer and only returns the length in UTF-16 units, the
// second fills a string of that size. The source length is passed explicitly, so the view needs no
// terminating zero and none is counted: "ab" gives n = 2.
std::wstring WideOf(std::string_view utf8) {
    // The conversion call treats a source length of 0 as an error, so empty text is answered
    // before it.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8Of(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

int DosErrorFromWindows(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return DosFileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: case ERROR_FILENAME_EXCED_RANGE: case ERROR_NOT_READY:
        return DosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return DosTooManyFiles;
    default: return DosAccessDenied;   // access denied, sharing and lock violations, ...
    }
}

std::string WindowsReason(DWORD error) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast. No arguments
    // are passed, so inserts such as %1 must be left as they stand.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                   reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Without a message the number itself is reported, and the result is never empty at this
    // point.
    std::wstring reason = n && text ? std::wstring(text, n) : L"Windows error " + std::to_wstring(error);
    LocalFree(text);
    // System messages end in a full stop and a line break; "Access is denied.\r\n" becomes "Access
    // is denied", which fits inside a caller's longer line.
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.' ||
                               reason.back() == L' '))
        reason.pop_back();
    return Utf8Of(reason);
}

bool IsDeviceName(std::wstring_view fileName) {
    // Cut at the first dot, not the last: "nul.tar.gz" gives "nul". Without a dot, find returns
    // npos and the whole name is kept.
    std::wstring base(fileName.substr(0, fileName.find(L'.')));
    while (!base.empty() && (base.back() == L' ')) base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    // The length test comes first, so base[3] exists; COM0 and COM10 are ordinary names.
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'1'
           && base[3] <= L'9';
}

bool WriteConsoleText(HANDLE console, std::string_view utf8) {
    const std::wstring text = WideOf(utf8);
    for (size_t at = 0; at < text.size();) {
        DWORD n = 0;
        if (!WriteConsoleW(console, text.data() + at, static_cast<DWORD>(std::min<size_t>(text.size() - at, 8192)), &n,
                           nullptr))
            return false;
        // Advances by what the console reports as written, so a piece taken in part resumes at its
        // first unwritten unit. 20000 units go as 8192, 8192 and 3616 when each piece is taken
        // whole.
        at += n;
    }
    return true;
}
