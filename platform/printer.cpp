// printer.cpp - LPT1, as both systems have it. The printer is a file, a device or a command's
// standard input, named by TAVRILON_LPT1 ("|command" pipes into the command), and the system's
// printer device when that is unset.
//
// A device or an existing file is opened as the program starts. A file that does not exist
// yet is created at the first write, so a run that prints nothing leaves nothing behind; the
// device is never created: a missing device is a missing printer. A command is started at the
// first write of each print job and closed, which hands the job over, at its end. Once the
// printer could not be opened every write fails until ClosePrinter, as a printer that is off
// line stays off line.
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/printer_port.h"

namespace {

enum class PrinterStatus { Unopened, Open, Failed };

struct PrinterData {
    PrinterStatus status = PrinterStatus::Unopened;
    bool command = false;   // a command runs for the print job
};
PrinterData Printer;

PrinterStatus StatusOf(PortOpening opened) {
    return opened == PortOpening::Opened ? PrinterStatus::Open : PrinterStatus::Failed;
}

void OpenPrinter(bool atStart) {
    // The variable, else `printer =` of the settings files.
    const std::string named = SettingValue("TAVRILON_LPT1", "printer");
    if (!named.empty() && named[0] == '|') {
        if (atStart) return;   // started by the first write of a job
        Printer.command = StartPrintCommand(named.substr(1));
        Printer.status = Printer.command ? PrinterStatus::Open : PrinterStatus::Failed;
    } else if (!named.empty()) {
        // A file named by the user is created when missing; output is added to what it holds,
        // as a spool file collects job after job.
        const PortOpening opened = OpenPrinterPort(named, !atStart);
        if (atStart && opened == PortOpening::Missing) return;   // made at the first write
        Printer.status = StatusOf(opened);
    } else {
        Printer.status = StatusOf(OpenPrinterPort(DefaultPrinterDevice, false));
    }
}

}  // namespace

void StartPrinter() {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(true);
}

bool PrinterWrite(std::string_view bytes) {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(false);
    if (Printer.status != PrinterStatus::Open) return false;
    return WriteToPrinterPort(bytes);
}

void EndPrintJob() {
    if (Printer.command) ClosePrinter();
}

// Forgotten before the port is closed: a signal that ends the program during the wait for a
// command closes the printer again, and finds nothing left to close.
void ClosePrinter() {
    Printer = {};
    ClosePrinterPort();
}
