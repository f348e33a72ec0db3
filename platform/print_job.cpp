// print_job.cpp - the page rules and the MIK-to-Unicode conversion of a print on a queue, the
// same on both systems.
#include "platform/print_job.h"
#include "platform/platform.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char FormFeed = 0x0C;

PrintService* chosenService = nullptr;

// A line of the print without its line end, as UTF-8: the MIK characters, and the screen's PC
// glyphs for the control bytes but CR, which stays the printer's carriage return.
std::string LineText(std::string_view mik) {
    std::string text;
    for (unsigned char b : mik) AppendUtf8(text, b == '\r' ? U'\r' : MikToUnicode(b));
    return text;
}

}  // namespace

int PitchForWidth(size_t widestLine) {
    for (int cpi = NarrowestPitch; cpi < WidestPitch; ++cpi)
        if (widestLine * 10 <= static_cast<size_t>(PrintableWidthTenthsOfInch * cpi)) return cpi;
    return WidestPitch;
}

PrintJob LayOutPrintJob(std::string_view mik, std::string title) {
    PrintJob job;
    job.title = std::move(title);
    std::vector<std::string> page;
    std::string_view rest = mik;
    while (!rest.empty()) {
        const size_t end = rest.find_first_of(std::string_view("\n\x0C", 2));
        std::string_view piece = rest.substr(0, end);
        const char stop = end == std::string_view::npos ? 0 : rest[end];
        if (stop == '\n' && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (!piece.empty() || stop == '\n') {
            job.widestLine = std::max(job.widestLine, piece.size());
            page.push_back(LineText(piece));
        }
        if (stop == FormFeed) job.pages.push_back(std::exchange(page, {}));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (!page.empty()) job.pages.push_back(std::move(page));   // a print cut short by a failure
    job.charactersPerInch = PitchForWidth(job.widestLine);
    return job;
}

std::string PlainTextOf(const PrintJob& job) {
    std::string text;
    for (const auto& page : job.pages) {
        for (const std::string& line : page) text += line + '\n';
        text += FormFeed;
    }
    return text;
}

PrintService& ChosenPrintService() { return chosenService ? *chosenService : SystemPrintService(); }

void SetPrintService(PrintService* service) { chosenService = service; }
