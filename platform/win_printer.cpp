// The printer port on Windows (the rules of both systems are in printer.cpp): a file, a device
// such as LPT1 (the default when the system has it; an office without a parallel port maps a
// shared printer onto it with `net use LPT1 \\server\queue`), a printer share
// (\\server\queue), or the standard input of a command run by cmd.exe.
//
// A command's standard output goes to the null device and its standard error into a pipe that
// a thread of its own reads to the end, keeping the first line, so neither reaches the console
// and a command that says much never blocks.
#include "platform/platform.h"
#include "platform/environment.h"
#include "platform/printer_port.h"
#include "platform/win_host.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr DWORD CommandPollMs = 50;
constexpr DWORD LargestWrite = 1u << 20;

// What the reader thread shares with the main thread; it lives until both are done with it.
struct ErrorOutput {
    std::mutex lock;
    ErrorLine firstLine;
    bool ended = false;
};

void ReadErrors(HANDLE pipe, std::shared_ptr<ErrorOutput> out) {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        std::lock_guard hold(out->lock);
        out->firstLine.Keep(std::string_view(buffer, n));
    }
    CloseHandle(pipe);
    std::lock_guard hold(out->lock);
    out->ended = true;
}

struct PrintCommand {
    HANDLE process = INVALID_HANDLE_VALUE;
    std::shared_ptr<ErrorOutput> errors;
    int print = 0;
};

struct PortData {
    HANDLE file = INVALID_HANDLE_VALUE;   // the device or file, or the pipe into the command
    PrintCommand command;
};
PortData Port;
std::vector<PrintCommand> LeftRunning;
std::string PortFailure;

HANDLE OpenForWriting(const std::wstring& name, DWORD how) {
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, how,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The outcome of a command that has ended. Its error output is complete once the pipe has no
// writer left; a program it started may hold it longer, so that is waited for only briefly.
CommandOutcome Ended(PrintCommand& c) {
    DWORD code = 0;
    GetExitCodeProcess(c.process, &code);
    CloseHandle(c.process);
    CommandOutcome outcome;
    outcome.print = c.print;
    if (code != 0) {
        outcome.how = CommandOutcome::Failed;
        for (int k = 0; k < 10; ++k) {
            {
                std::lock_guard hold(c.errors->lock);
                if (c.errors->ended || c.errors->firstLine.complete) break;
            }
            Sleep(10);
        }
        std::lock_guard hold(c.errors->lock);
        outcome.reason = c.errors->firstLine.Reason("exit code " + std::to_string(code));
    }
    c = {};
    return outcome;
}

bool HasEnded(const PrintCommand& c) { return WaitForSingleObject(c.process, 0) != WAIT_TIMEOUT; }

void LeaveCommandRunning() {
    if (Port.command.process != INVALID_HANDLE_VALUE) LeftRunning.push_back(Port.command);
    Port.command = {};
}

HANDLE InheritableNullDevice() {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::string ParallelPortPrinter() {
    wchar_t target[MAX_PATH];
    return QueryDosDeviceW(L"LPT1", target, MAX_PATH) != 0 ? "LPT1" : "";
}

// A device or a share is only ever opened; a file is added to.
PortOpening OpenPrinterPort(const std::string& hostName, bool create) {
    const std::wstring name = WideOf(hostName);
    HANDLE file = OpenForWriting(name, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE && create) file = OpenForWriting(name, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        PortFailure = WindowsReason(error);
        return !create && error == ERROR_FILE_NOT_FOUND ? PortOpening::Missing : PortOpening::Failed;
    }
    if (GetFileType(file) == FILE_TYPE_DISK) SetFilePointer(file, 0, nullptr, FILE_END);
    Port.file = file;
    return PortOpening::Opened;
}

// The command runs under cmd.exe with the pipe as its standard input, the null device as its
// output and the error pipe as its error. The program's own files are never inherited: they
// are opened without inheritance.
bool StartPrintCommand(const std::string& command, int print, std::string& whyNot) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = INVALID_HANDLE_VALUE, writeEnd = INVALID_HANDLE_VALUE;
    HANDLE errorsRead = INVALID_HANDLE_VALUE, errorsWrite = INVALID_HANDLE_VALUE;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        whyNot = WindowsReason(GetLastError());
        return false;
    }
    if (!CreatePipe(&errorsRead, &errorsWrite, &inherited, 0)) {
        whyNot = WindowsReason(GetLastError());
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return false;
    }
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorsRead, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nullDevice = InheritableNullDevice();
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = readEnd;
    start.hStdOutput = nullDevice;
    start.hStdError = errorsWrite;
    std::string shell = HostVariable("ComSpec");
    if (shell.empty()) shell = "cmd.exe";
    // /s: cmd.exe takes off the outer quotes only, so the command may quote its own words.
    std::wstring line = L"\"" + WideOf(shell) + L"\" /s /c \"" + WideOf(command) + L"\"";
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &start, &process);
    const DWORD error = GetLastError();
    CloseHandle(readEnd);
    CloseHandle(errorsWrite);
    if (nullDevice != INVALID_HANDLE_VALUE) CloseHandle(nullDevice);
    if (!started) {
        whyNot = "cannot start " + shell + ": " + WindowsReason(error);
        CloseHandle(writeEnd);
        CloseHandle(errorsRead);
        return false;
    }
    CloseHandle(process.hThread);
    Port.file = writeEnd;
    Port.command.process = process.hProcess;
    Port.command.print = print;
    Port.command.errors = std::make_shared<ErrorOutput>();
    std::thread(ReadErrors, errorsRead, Port.command.errors).detach();
    return true;
}

// A command that has stopped reading makes the write fail (a broken pipe); there is no signal.
bool WriteToPrinterPort(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<size_t>(bytes.size(), LargestWrite));
        if (!WriteFile(Port.file, bytes.data(), n, &written, nullptr) || written == 0) {
            PortFailure = WindowsReason(GetLastError());
            return false;
        }
        bytes.remove_prefix(written);
        CheckPendingSignal();
    }
    return true;
}

// The closing of the console ends the wait, and the program.
CommandOutcome FinishPrintCommand(int waitMs) {
    if (Port.file != INVALID_HANDLE_VALUE) CloseHandle(Port.file);   // the end of its input
    Port.file = INVALID_HANDLE_VALUE;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!HasEnded(Port.command) && std::chrono::steady_clock::now() < giveUp) {
        CheckPendingSignal();
        WaitForSingleObject(Port.command.process, CommandPollMs);
        PresentWhileWorking();
    }
    if (HasEnded(Port.command)) return Ended(Port.command);
    CommandOutcome running;
    running.how = CommandOutcome::Running;
    running.print = Port.command.print;
    LeaveCommandRunning();
    return running;
}

std::vector<CommandOutcome> ReapPrintCommands() {
    std::vector<CommandOutcome> failed;
    for (auto c = LeftRunning.begin(); c != LeftRunning.end();) {
        if (!HasEnded(*c)) {
            ++c;
            continue;
        }
        if (CommandOutcome outcome = Ended(*c); outcome.how == CommandOutcome::Failed) failed.push_back(outcome);
        c = LeftRunning.erase(c);
    }
    return failed;
}

std::string PortFailureReason() { return PortFailure; }

void ClosePrinterPort() {
    const HANDLE file = Port.file;
    Port.file = INVALID_HANDLE_VALUE;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);   // for a command: the end of its input
    LeaveCommandRunning();
}
