// print.cpp - printing a range of lines on LPT1, sheet by sheet, with a prompt to put in each
// sheet. Lines go out raw, each ended by CR LF; every sheet ends with a form feed. One print is
// one job for the printer.
#include "viewer/texts.h"
#include "viewer/viewer.h"

#include <algorithm>

namespace {

constexpr char FormFeed = 0x0C;
// The counter is not raised for the first line after a page break, so the first sheet takes
// 61 lines and every later one 62.
constexpr int LastCountBeforeBreak = 60;

constexpr uint8_t PaperWindowAttr = 0x2F, PaperFrameAttr = 0x3F, PaperTitleAttr = 0x75;
constexpr uint8_t PaperInsertAttr = 0x9F, PaperCancelAttr = 0x0F, PaperPrintingAttr = 0x1F;
constexpr int PaperTextRow = 12, PaperTextCol = 24;

void PaperPrompt() {
    NoticeWindowData window = OpenNoticeWindow(PaperWindowAttr, PaperFrameAttr, PaperTitleAttr, PaperWindowTitle());
    HideMouse();
    WriteAt(PaperInsertText(), PaperTextRow, PaperTextCol, PaperInsertAttr);
    WriteAt(PaperCancelText(), PaperTextRow + 1, PaperTextCol, PaperCancelAttr);
    ShowMouse();
    const uint8_t key = static_cast<uint8_t>(ReadKeyOrButton() & 0xFF);
    if (key == 27) {
        ViewerState.printGo = false;
    } else {
        if (key == 13) {
            HideMouse();
            WriteAt(PaperPrintingText(), PaperTextRow, PaperTextCol, PaperPrintingAttr);
            WriteAt(std::string(PaperCancelText().size(), ' '), PaperTextRow + 1, PaperTextCol,
                    PaperCancelAttr);
            ShowMouse();
        }
        DelayMs(5000);   // time to feed the sheet before the printer starts
    }
    CloseNoticeWindow(window);
}

bool PrintLine(uint16_t n) { return PrinterWrite(ReadLine(n) + "\r\n"); }

// Both line prompts; false when the user gives up at either.
bool AskRange(long& from, long& to) {
    bool escaped = false;
    PromptNumber(PrintFromPrompt(), 1, ViewerState.lineCount, escaped, from);
    if (escaped) return false;
    PromptNumber(PrintToPrompt(), from, ViewerState.lineCount, escaped, to);
    return !escaped;
}

// The lines from..to, with a paper prompt before every sheet after the first; false when the
// printer failed (already reported) or the user cancelled at a prompt.
bool PrintSheets(long from, long to) {
    int16_t linesOnPage = 0;
    for (long n = from; n <= to; ++n) {
        // A page break whose form feed fails is reported with the line after it, which
        // then does not go out.
        bool pageBreakFailed = false;
        if (linesOnPage > LastCountBeforeBreak) {
            pageBreakFailed = !PrinterWrite(std::string(1, FormFeed));
            linesOnPage = 0;
            PaperPrompt();
            if (!ViewerState.printGo) return false;
        } else {
            ++linesOnPage;
        }
        if (pageBreakFailed || !PrintLine(static_cast<uint16_t>(n))) {
            ShowNotice(PrinterErrorNotice());
            return false;
        }
    }
    return true;
}

// The job's name on a print queue: the file as the status line names it, and the range.
std::string JobTitle(long from, long to) {
    return TrimBlanks(ViewerState.shortName) + " " + std::to_string(from) + "-" + std::to_string(to);
}

}  // namespace

void PrintRange() {
    ViewerState.printGo = true;
    ViewerState.statusSuppressed = true;   // no status line between the prompts
    long from = ViewerState.topLine;
    long to = std::min<long>(ViewerState.topLine + ViewerState.textRows - 1, ViewerState.lineCount);
    if (!AskRange(from, to)) return;
    ShowStatusMessage(PrintingText());
    PaperPrompt();
    if (!ViewerState.printGo) return;
    BeginPrintJob(JobTitle(from, to));
    // Ending the job (a command's end, a queue's acceptance) is part of the closing form feed's
    // write; a print cut short by Esc or a failed line is ended with what was sent.
    if (!PrintSheets(from, to)) {
        EndPrintJob();
        return;
    }
    const bool fed = PrinterWrite(std::string(1, FormFeed));
    if (!EndPrintJob() || !fed) ShowNotice(PrinterErrorNotice());
}
