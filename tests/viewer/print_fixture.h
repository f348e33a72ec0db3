// print_fixture.h - what the printing tests share: numbered reports of raw bytes, the sheets
// they make, the printer's notices, and the viewer on a report with LPT1 as the world's
// printer file.
#pragma once

#include "platform/environment.h"
#include "platform/explain.h"
#include "platform/print_job.h"
#include "tests/viewer/viewer_fixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

inline constexpr char FormFeed = '\x0C';

// Raw bytes on purpose: the printer gets them untranslated.
inline std::string PrintedLine(int n, size_t width = 0) {
    return PadRight(M("ред ") + std::to_string(n) + " \xFF\x01 end", width);
}

inline std::string NumberedReport(int count, size_t width = 0) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += PrintedLine(n, width) + "\r\n";
    return bytes;
}

// Sheets of lines first..last, each closed by a form feed.
inline std::string Sheets(const std::vector<std::pair<int, int>>& sheets) {
    std::string bytes;
    for (auto [first, last] : sheets) {
        for (int n = first; n <= last; ++n) bytes += PrintedLine(n) + "\r\n";
        bytes += FormFeed;
    }
    return bytes;
}

inline int CountOf(const std::vector<int>& values, int value) {
    return static_cast<int>(std::count(values.begin(), values.end(), value));
}

inline bool StatusStartsWith(const ScreenCells& cells, const std::string& text) {
    return StatusText(cells).rfind(text, 0) == 0;
}

inline const std::string PrinterError = "Error while writing to printer. Натиснете клавиш...";

// Counted, not only seen: after a failure nothing more may be written, so no second notice.
inline int NoticesOf(const ScriptedConsole& console, const std::string& text) {
    int count = 0;
    for (const auto& shot : console.Shots()) count += StatusStartsWith(shot.cells, text);
    return count;
}

// The system's print service as a test sees it: every destination looked up and every job,
// refusing what it is told to.
class RecordingPrintService : public PrintService {
public:
    RecordingPrintService() { SetPrintService(this); }
    ~RecordingPrintService() override { SetPrintService(nullptr); }
    RecordingPrintService(const RecordingPrintService&) = delete;
    RecordingPrintService& operator=(const RecordingPrintService&) = delete;

    struct Job {
        std::string destination;
        PrintJob job;
    };
    std::vector<std::string> lookedUp;
    std::vector<Job> jobs;
    std::string lookupRefusal, submitRefusal;

    std::string CheckDestination(const std::string& name) override {
        lookedUp.push_back(name);
        return lookupRefusal;
    }
    std::string SubmitJob(const std::string& name, const PrintJob& job) override {
        jobs.push_back({name, job});
        return submitRefusal;
    }
};

class ViewerPrintTest : public ViewerTest {
protected:
    // The viewer on a report of `lines` lines; true when it returned, as after Esc.
    bool ViewReport(ScriptedConsole& console, int lines, size_t width = 0) {
        WriteWork("R.TXT", NumberedReport(lines, width));
        ProgramEnded ended = RunInProcess([] { ViewFile("R.TXT"); });
        EXPECT_FALSE(console.RanOutOfKeys());
        ClosePrinter();   // what the exit steps do: every byte is out
        return ended.exitCode == -100;
    }
    // The viewer on a report, ended as a program ends after it: the failed prints' lines.
    std::string ExplanationAfterViewing(ScriptedConsole& console, int lines) {
        WriteWork("R.TXT", NumberedReport(lines));
        const ProgramEnded ended = RunInProcess([] {
            ViewFile("R.TXT");
            ExitProgram(0);
        });
        EXPECT_FALSE(console.RanOutOfKeys());
        EXPECT_EQ(ended.exitCode, 0);
        return ended.explanation;
    }
    std::string Printed() {
        const std::string path = world.PrinterFile();
        return HostFileExists(path) ? ReadFileBytes(path) : std::string();
    }
    // The world puts TAVRILON_LPT1 back when it goes.
    static void SetPrinter(const std::string& value) { SetHostVariable("TAVRILON_LPT1", value); }

    // A command printer that fails (its shell is the system's): the notice once, and one line
    // at the program's end that gives `reason` after "printing through '<command>' failed: ".
    struct FailingCommand {
        const char* name;
        const char* command;
        const char* reason;
    };
    void ExpectNoticeAndLineForEach(const std::vector<FailingCommand>& commands) {
        for (const FailingCommand& c : commands) {
            SCOPED_TRACE(c.name);
            ResetViewer();
            ResetScreen();
            ClosePrinter();
            SetPrinter(std::string("|") + c.command);
            ScriptedConsole console("<AltP><Enter>3<Enter><Enter><Enter><Esc>");   // a key for the notice
            const std::string explanation = ExplanationAfterViewing(console, 5);
            EXPECT_EQ(NoticesOf(console, PrinterError), 1);
            EXPECT_EQ(explanation, ProgramName() + ": printing through '" + c.command + "' failed: " + c.reason + "\n");
        }
    }
};
