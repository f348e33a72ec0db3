// LPT1 on Windows. TAVRILON_LPT1 names a file (appended to), a device such as LPT1, a printer
// share (\\server\queue), or "|command", whose standard input the bytes go to through cmd.exe;
// unset, the printer is the device LPT1 (an office without a parallel port maps a shared
// printer onto it with `net use LPT1 \\server\queue`). As on Linux, the printer is opened at
// the first write, an absent one makes every write fail until ClosePrinter, and a command is
// closed (which hands the job over) by ClosePrinter.
#include "platform/platform.h"
#include "platform/win_host.h"

#include <algorithm>
#include <cstdio>

namespace {

enum class PrinterStatus { Unopened, Open, Failed };

struct PrinterData {
    PrinterStatus status = PrinterStatus::Unopened;
    HANDLE file = INVALID_HANDLE_VALUE;
    FILE* pipe = nullptr;   // set when the printer is a command
};
PrinterData Printer;

constexpr const wchar_t* DefaultPrinterDevice = L"LPT1";

HANDLE OpenForWriting(const std::wstring& name, DWORD how) {
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, how,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void OpenPrinter() {
    const std::string named = HostVariable("TAVRILON_LPT1");
    if (!named.empty() && named[0] == '|') {
        Printer.pipe = _wpopen(WideOf(named.substr(1)).c_str(), L"wb");
    } else if (!named.empty()) {
        // A file is created when missing and added to, as a spool file collects job after job;
        // a device or a share is only ever opened.
        const std::wstring name = WideOf(named);
        Printer.file = OpenForWriting(name, OPEN_ALWAYS);
        if (Printer.file == INVALID_HANDLE_VALUE) Printer.file = OpenForWriting(name, OPEN_EXISTING);
        if (Printer.file != INVALID_HANDLE_VALUE && GetFileType(Printer.file) == FILE_TYPE_DISK)
            SetFilePointer(Printer.file, 0, nullptr, FILE_END);
    } else {
        Printer.file = OpenForWriting(DefaultPrinterDevice, OPEN_EXISTING);
    }
    const bool open = Printer.pipe != nullptr || Printer.file != INVALID_HANDLE_VALUE;
    Printer.status = open ? PrinterStatus::Open : PrinterStatus::Failed;
}

bool WriteToFile(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        if (!WriteFile(Printer.file, bytes.data(), n, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool PrinterWrite(std::string_view bytes) {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter();
    if (Printer.status != PrinterStatus::Open) return false;
    if (Printer.pipe)
        return std::fwrite(bytes.data(), 1, bytes.size(), Printer.pipe) == bytes.size() && std::fflush(Printer.pipe) == 0;
    return WriteToFile(bytes);
}

void ClosePrinter() {
    if (Printer.pipe) _pclose(Printer.pipe);   // waits for the command to take the last bytes
    else if (Printer.file != INVALID_HANDLE_VALUE) CloseHandle(Printer.file);
    Printer = {};
}
