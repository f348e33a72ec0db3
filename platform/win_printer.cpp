// The printer port on Windows (the rules of both systems are in printer.cpp): a file, a device
// such as LPT1 (the default; an office without a parallel port maps a shared printer onto it
// with `net use LPT1 \\server\queue`), a printer share (\\server\queue), or the standard input
// of a command run by cmd.exe.
#include "platform/platform.h"
#include "platform/environment.h"
#include "platform/printer_port.h"
#include "platform/win_host.h"

#include <algorithm>

namespace {

struct PortData {
    HANDLE file = INVALID_HANDLE_VALUE;      // the device or file, or the pipe into the command
    HANDLE command = INVALID_HANDLE_VALUE;   // the command's process
};
PortData Port;

constexpr DWORD CommandPollMs = 50;
constexpr DWORD LargestWrite = 1u << 20;

HANDLE OpenForWriting(const std::wstring& name, DWORD how) {
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, how,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Waits for the command to take the last bytes and end, in short steps; the closing of the
// console ends the wait (the command has its input by then and finishes on its own).
void AwaitCommand(HANDLE process) {
    while (WaitForSingleObject(process, CommandPollMs) == WAIT_TIMEOUT && !SignalPending()) {
    }
    CloseHandle(process);
}

}  // namespace

const char* const DefaultPrinterDevice = "LPT1";

// A device or a share is only ever opened; a file is added to.
PortOpening OpenPrinterPort(const std::string& hostName, bool create) {
    const std::wstring name = WideOf(hostName);
    HANDLE file = OpenForWriting(name, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE && !create)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? PortOpening::Missing : PortOpening::Failed;
    if (file == INVALID_HANDLE_VALUE) file = OpenForWriting(name, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return PortOpening::Failed;
    if (GetFileType(file) == FILE_TYPE_DISK) SetFilePointer(file, 0, nullptr, FILE_END);
    Port.file = file;
    return PortOpening::Opened;
}

// The command runs under cmd.exe with the pipe as its standard input and the console's output
// and error. The program's own files are never inherited: they are opened without inheritance.
bool StartPrintCommand(const std::string& command) {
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
    Port.file = writeEnd;
    Port.command = process.hProcess;
    return true;
}

// A command that has stopped reading makes the write fail (a broken pipe); there is no signal.
bool WriteToPrinterPort(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<size_t>(bytes.size(), LargestWrite));
        if (!WriteFile(Port.file, bytes.data(), n, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
        CheckPendingSignal();
    }
    return true;
}

void ClosePrinterPort() {
    const PortData was = Port;
    Port = {};
    if (was.file != INVALID_HANDLE_VALUE) CloseHandle(was.file);   // for a command: the end of its input
    if (was.command != INVALID_HANDLE_VALUE) AwaitCommand(was.command);
}
