// printer.cpp - LPT1, as both systems have it. TAVRILON_LPT1 names the printer:
//   printer: / printer:NAME   the system's default print queue / a named one: each print is
//                              collected and handed over as one job when it ends (print_job.h)
//   |command                   the standard input of a command, started for every print
//   anything else              a file or a device, which gets the raw bytes
// Unset, it is the system's parallel port when there is one, otherwise printer:.
//
// A device or an existing file is opened as the program starts. A file that does not exist
// yet is created at the first write, so a run that prints nothing leaves nothing behind; the
// device is never created: a missing device is a missing printer. Once the printer could not
// be opened every write fails until ClosePrinter, as a printer that is off line stays off
// line. A print that fails, however its failure comes to light, leaves one line for the
// program's end (NotePrintFailure).
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/explain.h"
#include "platform/print_job.h"
#include "platform/printer_port.h"

#include <utility>

namespace {

// After its last byte a command has this long to end before the viewer goes on without it.
constexpr int CommandWaitMs = 10000;
constexpr std::string_view QueuePrefix = "printer:";

enum class PrinterStatus { Unopened, Open, Failed };
enum class PrinterKind { Port, Command, Queue };

struct PrinterData {
    PrinterStatus status = PrinterStatus::Unopened;
    PrinterKind kind = PrinterKind::Port;
    bool chosen = false;       // the setting has been read
    bool setByUser = true;     // false: the parallel port the system has
    std::string named;         // the host path, the command, the queue's name
    std::string commandWrite;  // a command that stopped taking its input: said when it ends
    int print = 0;             // the number of the print under way, from 1
    bool printFailed = false;  // its failure is noted
    std::string title;         // UTF-8
    std::string document;      // a queue's print, collected
};
PrinterData Printer;

// What TAVRILON_LPT1 names, else `printer =` of the settings files, read in this one place.
std::string PrinterSetting() {
    std::string named = SettingValue("TAVRILON_LPT1", "printer");
    if (!named.empty()) return named;
    named = ParallelPortPrinter();
    Printer.setByUser = false;
    return named.empty() ? std::string(QueuePrefix) : named;
}

void ChoosePrinter() {
    if (Printer.chosen) return;
    Printer.chosen = true;
    Printer.named = PrinterSetting();
    if (Printer.named[0] == '|') {
        Printer.kind = PrinterKind::Command;
        Printer.named.erase(0, 1);
    } else if (Printer.named.starts_with(QueuePrefix)) {
        Printer.kind = PrinterKind::Queue;
        Printer.named.erase(0, QueuePrefix.size());
    }
}

std::string Destination() {
    switch (Printer.kind) {
    case PrinterKind::Command: return "printing through '" + Printer.named + "'";
    case PrinterKind::Queue:
        return Printer.named.empty() ? std::string("printing on the default printer") : "printing on printer '" + Printer.named + "'";
    case PrinterKind::Port: break;
    }
    return "printing on '" + Printer.named + "'";
}

// The print under way has failed: one line for it, however many writes fail after.
void NoteFailure(int print, const std::string& reason) {
    NotePrintFailure(print, Destination() + " failed: " + reason);
}

void FailPrint(const std::string& reason) {
    if (!Printer.printFailed) NoteFailure(Printer.print, reason);
    Printer.printFailed = true;
}

void NoteEndedCommands() {
    for (const CommandOutcome& ended : ReapPrintCommands()) NoteFailure(ended.print, ended.reason);
}

PrinterStatus StatusOf(PortOpening opened) {
    return opened == PortOpening::Opened ? PrinterStatus::Open : PrinterStatus::Failed;
}

// A file or device is opened at start, or (a file that is missing then) at the first write; a
// command and a queue at the first write of each print.
void OpenPrinter(bool atStart) {
    ChoosePrinter();
    switch (Printer.kind) {
    case PrinterKind::Command: {
        if (atStart) return;
        std::string whyNot;
        Printer.status = StartPrintCommand(Printer.named, Printer.print, whyNot) ? PrinterStatus::Open : PrinterStatus::Failed;
        if (Printer.status == PrinterStatus::Failed) FailPrint(whyNot);
        return;
    }
    case PrinterKind::Queue: {
        if (atStart) return;
        const std::string refusal = ChosenPrintService().CheckDestination(Printer.named);
        Printer.status = refusal.empty() ? PrinterStatus::Open : PrinterStatus::Failed;
        if (!refusal.empty()) FailPrint(refusal);
        return;
    }
    case PrinterKind::Port: {
        // A file named by the user is created when missing; output is added to what it
        // holds, as a spool file collects job after job.
        const PortOpening opened = OpenPrinterPort(Printer.named, !atStart && Printer.setByUser);
        if (atStart && opened == PortOpening::Missing && Printer.setByUser) return;   // made at the first write
        Printer.status = StatusOf(opened);
        return;
    }
    }
}

// A command or queue printer is opened anew by every print; a port stays as it is.
bool OpenedForEachPrint() { return Printer.kind != PrinterKind::Port; }

}  // namespace

void StartPrinter() {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(true);
}

void BeginPrintJob(std::string_view mikTitle) {
    ChoosePrinter();
    NoteEndedCommands();   // the failures of commands an earlier print left running
    ++Printer.print;
    Printer.printFailed = false;
    Printer.title = MikToUtf8(mikTitle);
    Printer.document.clear();
    Printer.commandWrite.clear();
    if (OpenedForEachPrint()) Printer.status = PrinterStatus::Unopened;
}

bool PrinterWrite(std::string_view bytes) {
    if (Printer.status == PrinterStatus::Unopened) OpenPrinter(false);
    if (Printer.status != PrinterStatus::Open) {
        if (Printer.kind == PrinterKind::Port) FailPrint("cannot open: " + PortFailureReason());
        return false;
    }
    if (Printer.kind == PrinterKind::Queue) {
        Printer.document += bytes;
        return true;
    }
    if (WriteToPrinterPort(bytes)) return true;
    // A command's own words, when it ends, say more than the broken pipe.
    if (Printer.kind == PrinterKind::Command) Printer.commandWrite = "the command stopped reading its input";
    else FailPrint(PortFailureReason());
    return false;
}

bool EndPrintJob() {
    if (!OpenedForEachPrint() || Printer.status != PrinterStatus::Open) return !Printer.printFailed;
    Printer.status = PrinterStatus::Unopened;
    if (Printer.kind == PrinterKind::Queue) {
        if (Printer.document.empty()) return true;
        const PrintJob job = LayOutPrintJob(std::exchange(Printer.document, {}), Printer.title);
        const std::string refusal = ChosenPrintService().SubmitJob(Printer.named, job);
        if (!refusal.empty()) FailPrint(refusal);
        return refusal.empty();
    }
    const CommandOutcome ended = FinishPrintCommand(CommandWaitMs);
    if (ended.how == CommandOutcome::Failed) FailPrint(ended.reason);
    else if (!Printer.commandWrite.empty()) FailPrint(Printer.commandWrite);
    return !Printer.printFailed;
}

// Forgotten before the port is closed: a signal that ends the program while it closes finds
// nothing left to close. Commands still running are looked at once more, without waiting.
void ClosePrinter() {
    Printer = {};
    ClosePrinterPort();
    NoteEndedCommands();
}
