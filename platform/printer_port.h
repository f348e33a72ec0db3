// printer_port.h - inside platform/ only: the system's side of LPT1. When the printer is opened
// and what TAVRILON_LPT1 makes of it are the same on both systems (printer.cpp); each system
// opens its file, device or command, writes to it and closes it its own way (posix_printer.cpp,
// win_printer.cpp). One port is open at a time.
#pragma once

#include <string>
#include <string_view>

// LPT1 when TAVRILON_LPT1 is unset: the system's printer device.
extern const char* const DefaultPrinterDevice;

// Opens a file or a device for the printer's bytes, which are added to what a file holds;
// `create` makes a file that is not there. Missing: nothing is there, and nothing was made.
enum class PortOpening { Opened, Missing, Failed };
PortOpening OpenPrinterPort(const std::string& hostName, bool create);
// Starts the command with the port as its standard input; false when it cannot be started.
bool StartPrintCommand(const std::string& command);
// All of the bytes into the open port; false when they could not be written. A port that is
// slow to take them is waited for.
bool WriteToPrinterPort(std::string_view bytes);
// Closes the port, if one is open: for a command the end of its input, which hands the job
// over, and then the wait for the command to end.
void ClosePrinterPort();
