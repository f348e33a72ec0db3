// The system's print queues on Windows: the spooler, through GDI. Each sheet of the print is a
// page, each line drawn with TextOutW in a monospaced font that holds the Cyrillic and the
// box-drawing characters, a character cell 1/cpi inch wide and a line 1/7 inch high; a line
// wider than the 7.5 inches is wrapped here, since GDI draws past the edge.
#include "platform/platform.h"
#include "platform/print_job.h"
#include "platform/win_host.h"

#include <winspool.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const wchar_t* PrinterFont = L"Courier New";

// The printer's name: the one given, or the system's default ("" when there is none).
std::wstring PrinterName(const std::string& name) {
    if (!name.empty()) return WideOf(name);
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return L"";
    std::wstring named(size, L'\0');
    if (!GetDefaultPrinterW(named.data(), &size)) return L"";
    named.resize(wcslen(named.c_str()));
    return named;
}

std::string NoDefault() { return "no default printer is set (TAVRILON_LPT1=printer:NAME names one)"; }

std::string Missing(DWORD error) {
    return error == ERROR_INVALID_PRINTER_NAME ? std::string("The printer or class does not exist.") : WindowsReason(error);
}

std::string CheckWithSpooler(const std::string& name) {
    const std::wstring printer = PrinterName(name);
    if (printer.empty()) return NoDefault();
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, nullptr)) return Missing(GetLastError());
    DWORD size = 0;
    GetPrinterW(handle, 2, nullptr, 0, &size);
    std::string refusal;
    if (size > 0) {
        std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
        if (GetPrinterW(handle, 2, buffer.get(), size, &size)) {
            const DWORD status = reinterpret_cast<PRINTER_INFO_2W*>(buffer.get())->Status;
            if (status & PRINTER_STATUS_PENDING_DELETION)
                refusal = "Destination \"" + Utf8Of(printer) + "\" is not accepting jobs.";
            else if (status & PRINTER_STATUS_PAUSED)
                refusal = "printer " + Utf8Of(printer) + " is stopped";
        }
    }
    ClosePrinter(handle);
    return refusal;
}

// Draws the job's pages on the printer's device context; "" when the spooler took it all.
std::string DrawJob(HDC dc, const PrintJob& job) {
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int cellWidth = std::max(1, dpiX / job.charactersPerInch);
    const int lineHeight = std::max(1, dpiY / PrintLinesPerInch);
    const size_t lineWidth = static_cast<size_t>(PrintableWidthTenthsOfInch * job.charactersPerInch / 10);
    const int rowsOnPage = std::max(1, GetDeviceCaps(dc, VERTRES) / lineHeight);
    const int left = std::max(0, (GetDeviceCaps(dc, HORZRES) - dpiX * PrintableWidthTenthsOfInch / 10) / 2);
    HFONT font = CreateFontW(-lineHeight * 9 / 10, cellWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                             PrinterFont);
    const HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    const std::wstring title = WideOf(job.title);
    document.lpszDocName = title.c_str();
    std::string failure;
    if (StartDocW(dc, &document) <= 0) failure = WindowsReason(GetLastError());
    for (size_t p = 0; failure.empty() && p < job.pages.size(); ++p) {
        int row = 0;
        bool pageOpen = StartPage(dc) > 0;
        if (!pageOpen) failure = WindowsReason(GetLastError());
        for (size_t l = 0; pageOpen && l < job.pages[p].size(); ++l) {
            const std::wstring line = WideOf(job.pages[p][l]);
            size_t from = 0;
            do {
                if (row == rowsOnPage) {   // wrapped rows spill onto a page of their own
                    pageOpen = EndPage(dc) > 0 && StartPage(dc) > 0;
                    row = 0;
                    if (!pageOpen) break;
                }
                const std::wstring piece = line.substr(from, lineWidth);
                TextOutW(dc, left, row * lineHeight, piece.c_str(), static_cast<int>(piece.size()));
                ++row;
                from += lineWidth;
            } while (from < line.size());
        }
        if (pageOpen && EndPage(dc) <= 0) pageOpen = false;
        if (!pageOpen && failure.empty()) failure = WindowsReason(GetLastError());
    }
    if (failure.empty() && EndDoc(dc) <= 0) failure = WindowsReason(GetLastError());
    if (!failure.empty()) AbortDoc(dc);
    SelectObject(dc, previous);
    DeleteObject(font);
    return failure;
}

class SpoolerService final : public PrintService {
public:
    std::string CheckDestination(const std::string& name) override { return CheckWithSpooler(name); }
    std::string SubmitJob(const std::string& name, const PrintJob& job) override {
        const std::wstring printer = PrinterName(name);
        if (printer.empty()) return NoDefault();
        HDC dc = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, nullptr);
        if (!dc) return Missing(GetLastError());
        const std::string failure = DrawJob(dc, job);
        DeleteDC(dc);
        return failure;
    }
};

}  // namespace

PrintService& SystemPrintService() {
    static SpoolerService service;
    return service;
}
