// LPT1 on Windows. TAVRILON_LPT1 names a file (appended to), a device such as LPT1, a printer
// share (\\server\queue), or "|command", whose standard input the bytes go to, run by cmd.exe;
// unset, the printer is the device LPT1 (an office without a parallel port maps a shared
// printer onto it with `net use LPT1 \\server\queue`). As on Linux: a device, a share or an
// existing file is opened as the program starts, a missing file is made at the first write, a
// command is started at the first write of each print job and closed at its end, which hands
// the job over; a printer that cannot be opened makes every write fail until ClosePrinter.
#include "platform/platform.h"
#include "platform/environment.h"
#include "platform/win_host.h"

#include <algorithm>

namespace {

enum class PrinterStatus { Unopened, Open, Failed };

struct PrinterData {
    PrinterStatus status = PrinterStatus::Unopened;
    HANDLE file = INVALID_HANDLE_VALUE;      // the device or file, or the pipe into the command
    HANDLE command = INVALID_HANDLE_VALUE;   // the command's process
};
PrinterData Printer;

constexpr const wchar_t* DefaultPrinterDevice = L"LPT1";
constexpr DWORD CommandPollMs = 50;
constexpr DWORD LargestWrite = 1u << 20;

HANDLE OpenForWriting(const std::wstring& name, DWORD how) {
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, how,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The command runs under cmd.exe with the pipe as its standard input and the console's output
// and error. The program's own files are never inherited: they are opened without inheritance.
bool StartCommand(const std::string& command) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = INVALID_HANDLE_VALUE, writeEnd = INVALID_HANDLE_VALUE;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return false;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = readEnd;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string shell = HostVariable("ComSpec");
    if (shell.empty()) shell = "cmd.exe";
    // /s: cmd.exe takes off the outer quotes only, so the command may quote its own words.
    std::wstring line = L"\"" + WideOf(shell) + L"\" /s /c \"" + WideOf(command) + L"\"";
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &start, &process);
    CloseHandle(readEnd);
    if (!started) {
        CloseHandle(writeEnd);
        return false;
    }
    CloseHandle(process.hThread);
    Printer.file = writeEnd;
    Printer.command = process.hProcess;
    return true;
}

void OpenPrinter(bool atStart) {
    const std::string named = HostVariable("TAVRILON_LPT1");
    if (!named.empty() && named[0] == '|') {
        if (atStart) return;   // started by the first write of a job
        StartCommand(named.substr(1));
    } else if (!named.empty()) {
        // A file is added to, as a spool file collects job after job; a device or a share is
        // only ever opened. A file that is not there yet is made at the first write.
        const std::wstring name = WideOf(named);
        Printer.file = OpenForWriting(name, OPEN_EXISTING);
        if (Printer.file == INVALID_HANDLE_VALUE && atStart && GetLastError() == ERROR_FILE_NOT_FOUND) return;
        if (Printer.file == INVALID_HANDLE_VALUE && !atStart) Printer.file = OpenForWriting(name, OPEN_ALWAYS);
        if (Printer.file != INVALID_HANDLE_VALUE && GetFileType(Printer.file) == FILE_TYPE_DISK)
            SetFilePointer(Printer.file, 0, nullptr, FILE_END);
    } else {
        Printer.file = OpenForWriting(DefaultPrinterDevice, OPEN_EXISTING);
    }
    Printer.status = Printer.file != INVALID_HANDLE_VALUE ? PrinterStatus::Open : PrinterStatus::Failed;
}

// A command that has stopped reading makes the write fail (a broken pipe); there is no signal.
bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<size_t>(bytes.size(), LargestWrite));
        if (!WriteFile(Printer.file, bytes.data(), n, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
        CheckPendingSignal();
    }
    return true;
}

// Waits for the command to take the last bytes and end, in short steps; the closing of the
// console ends the wait (the command has its input by then and finishes on its own).
void AwaitCommand(HANDLE process) {
    while (WaitForSingleObject(process, CommandPollMs) == WAIT_TIMEOUT && !SignalPending()) {
    }
    CloseHandle(process);
}

}  // namespace

void StartPrinter() {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(true);
}

bool PrinterWrite(std::string_view bytes) {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(false);
    if (Printer.status != PrinterStatus::Open) return false;
    return WriteAll(bytes);
}

void EndPrintJob() {
    if (Printer.command != INVALID_HANDLE_VALUE) ClosePrinter();
}

void ClosePrinter() {
    const PrinterData was = Printer;
    Printer = {};
    if (was.file != INVALID_HANDLE_VALUE) CloseHandle(was.file);   // for a command: the end of its input
    if (was.command != INVALID_HANDLE_VALUE) AwaitCommand(was.command);
}
