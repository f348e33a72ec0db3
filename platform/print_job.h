// print_job.h - inside platform/ (and its tests) only: a print on one of the system's print
// queues (TAVRILON_LPT1=printer: or printer:NAME). The viewer's bytes for LPT1 (lines ended by
// CR LF, a form feed after every sheet) are collected for the whole print and become one job
// of pages of Unicode lines at a pitch that fits its widest line; the system's print service
// (CUPS on Linux, the spooler through GDI on Windows) takes the job, or a test's recording
// service stands in for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Seven lines to the inch: a sheet of 62 lines fits one page of Letter or A4.
inline constexpr int PrintLinesPerInch = 7;
// The pitch of a job: the narrowest from 10 to 20 characters to the inch at which its widest
// line fits the printable width of 7.5 inches; at 20 a longer line wraps.
inline constexpr int NarrowestPitch = 10, WidestPitch = 20;
inline constexpr int PrintableWidthTenthsOfInch = 75;
int PitchForWidth(size_t widestLine);

struct PrintJob {
    std::string title;                              // UTF-8: the file's name and the range
    int charactersPerInch = NarrowestPitch;
    std::vector<std::vector<std::string>> pages;    // the lines of each page, UTF-8
    size_t widestLine = 0;                          // in characters
};

// The job of a print's MIK bytes. A line ends at LF (a CR right before it belongs to the line
// end); a form feed ends a page, and the one that ends the job ends its last page (no empty
// page follows); bytes 0x80-0xFF are their MIK characters and every other byte below 0x20 but
// CR the screen's PC glyph.
PrintJob LayOutPrintJob(std::string_view mik, std::string title);
// The job as text/plain in UTF-8: each line ended by LF, each page by a form feed.
std::string PlainTextOf(const PrintJob& job);

// The service that takes the jobs: the system's own, or a test's.
class PrintService {
public:
    virtual ~PrintService() = default;
    // Looks the destination up ("" is the system's default printer) at the print's first
    // line: "" when it takes jobs, otherwise why not (UTF-8), in the service's own words where
    // it has them.
    virtual std::string CheckDestination(const std::string& name) = 0;
    // Hands the job over: "" when the service accepted it, otherwise why not.
    virtual std::string SubmitJob(const std::string& name, const PrintJob& job) = 0;
};
PrintService& SystemPrintService();   // posix_print_service.cpp, win_print_service.cpp
// The service in use: a test's, or the system's.
PrintService& ChosenPrintService();
// A test's service in place of the system's (nullptr: the system's again).
void SetPrintService(PrintService* service);
