// printer_port.h - inside platform/ only: the system's side of LPT1. When the printer is opened
// and what TAVRILON_LPT1 makes of it are the same on both systems (printer.cpp); each system
// opens its file, device or command, writes to it and closes it its own way (posix_printer.cpp,
// win_printer.cpp). One port is open at a time; commands of earlier prints may still run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// LPT1 when TAVRILON_LPT1 is unset: the system's parallel port when it has one, otherwise ""
// (the system's default print queue then).
std::string ParallelPortPrinter();

// Opens a file or a device for the printer's bytes, which are added to what a file holds;
// `create` makes a file that is not there. Missing: nothing is there, and nothing was made.
enum class PortOpening { Opened, Missing, Failed };
PortOpening OpenPrinterPort(const std::string& hostName, bool create);

// Starts the command with the port as its standard input, its standard output on the null
// device and its standard error read by the program; `print` names the print it is for. False
// when it cannot be started, with the reason (UTF-8).
bool StartPrintCommand(const std::string& command, int print, std::string& whyNot);
// All of the bytes into the open port; false when they could not be written. A port that is
// slow to take them is waited for (reading a command's error output meanwhile).
bool WriteToPrinterPort(std::string_view bytes);

// The first line of a command's standard error, kept from the pieces it comes in: at most 1024
// bytes, its line end and all after it dropped.
struct ErrorLine {
    std::string text;
    bool complete = false;
    void Keep(std::string_view piece) {
        for (char ch : piece) {
            if (complete) return;
            if (ch == '\n' || text.size() == 1024) complete = true;
            else text += ch;
        }
    }
    // A failed command's reason: the line without its trailing CRs and spaces, or `status`.
    std::string Reason(std::string status) const {
        std::string line = text;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        return line.empty() ? status : line;
    }
};

// How a command of a print ended.
struct CommandOutcome {
    enum { Succeeded, Failed, Running } how = Succeeded;
    std::string reason;   // Failed: the first line of its error output, or its exit status
    int print = 0;
};
// The end of the command's input, which hands the job over, then the wait for the command to
// end, at most waitMs, presenting the screen; a terminating signal ends the program. A command
// still running then is left to finish, and ReapPrintCommands looks at it again.
CommandOutcome FinishPrintCommand(int waitMs);
// The commands left running that have ended since, without waiting: those that failed.
std::vector<CommandOutcome> ReapPrintCommands();

// Why the last open or write of a file or device failed, in the system's words (UTF-8).
std::string PortFailureReason();

// Closes the port, if one is open: a command's input ends and the command is left to finish.
void ClosePrinterPort();
