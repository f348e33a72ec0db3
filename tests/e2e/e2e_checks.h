// e2e_checks.h - what the end-to-end tests share: a program of the build in a TempWorld, and
// what every one of them checks at the end.
#pragma once

#include "tests/e2e/pty_harness.h"
#include "tests/support/register_fixture.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The program ended on its own with `code`, and left the terminal as it found it: line
// editing and echo on, the cursor shown, the user's screen back, no more mouse reports.
inline void ExpectEndedAndRestored(PtySession& session, int code, int timeoutMs = PtySession::DefaultTimeoutMs) {
    const ExitStatus status = session.WaitForExit(timeoutMs);
    ASSERT_TRUE(status.exited) << status.Describe() << session.Dump();
    EXPECT_EQ(status.code, code);
    const termios modes = session.Modes();
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ISIG);
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_FALSE(session.AltScreen());
    EXPECT_EQ(session.MouseMode(), 0);
}

// What a program wrote to the terminal, without the CRs the terminal's line discipline adds.
inline std::string WithoutCr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// A program of the build ("listcheck", "viewfile" ...) run from the work folder of `world`,
// with the world's home folder.
inline PtyOptions ProgramIn(const TempWorld& world, const char* program, std::vector<std::string> args = {}) {
    PtyOptions options;
    options.program = ProgramPath(program);
    options.args = std::move(args);
    options.home = world.Home();
    options.workDir = world.Work();
    return options;
}

// A program of the build on the small register of `world`, with `socialCareList` (MIK) as the
// register's SOC.txt when given.
inline PtyOptions OnSmallRegister(const TempWorld& world, const char* program, const std::string& socialCareList = "") {
    SmallRegister().Write(world);
    if (!socialCareList.empty()) WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), socialCareList);
    return ProgramIn(world, program);
}

// Line n (from 1) of the viewer tests' report: Cyrillic, shorter than the window is wide.
inline std::string ReportLine(int n) { return "Ред " + std::to_string(n) + ": Иванов Петър, землище Ябланица"; }

// The report OTCHET.TXT in `folder`: 60 of those lines, MIK with CR LF.
inline void WriteReport(const std::string& folder) {
    std::string report;
    for (int n = 1; n <= 60; ++n) report += M(ReportLine(n)) + "\r\n";
    WriteFileBytes(folder + "/OTCHET.TXT", report);
}

// The same line seen from column 2: without its "Р" (two bytes of UTF-8).
inline std::string FromColumn2(int n) { return ReportLine(n).substr(2); }

// The viewer's first status line on the report.
inline constexpr const char* ReportStatus = "OTCHET.TXT    Редове: 1 - 23";

// What the viewer on the report shows, the same on either system: each step's keys, the texts
// that must then be at their places (with the PC attribute of their first cell, where given)
// and a text that must be gone.
struct ShownText {
    int row, col;
    std::string text;
    int attr = -1;
};
struct ViewerStep {
    const char* keys;
    std::vector<ShownText> shown;
    const char* gone = nullptr;
};
inline std::vector<ViewerStep> ViewerScenario() {
    return {
        {"", {{25, 3, ReportStatus}, {2, 2, ReportLine(1), 0x70}, {3, 2, ReportLine(2), 0x30}, {1, 1, "┌"}}},
        {"<PgDn>", {{25, 17, "Редове: 24 - 46"}, {2, 2, ReportLine(24)}}},
        {"<Down><Right>", {{25, 17, "Редове: 25 - 47"}, {25, 39, "Кол: 2"}, {2, 2, FromColumn2(25)}}},
        {"<F1>",
         {{4, 17, " Нагоре           <Up>        <CtrlE>   <CtrlW> "},
          {22, 17, " Изход            <CtrlBreak>  <Esc>            "}}},
        // The help is gone and the rows it covered are back.
        {"<Enter>", {{12, 1, "│" + FromColumn2(35) + std::string(41, ' ') + "│"}, {2, 2, FromColumn2(25)}}, " Команди "},
    };
}

// Plays the scenario on a viewer started on the report; `attrAt` reads the PC attribute of a
// cell as the system's console shows it.
inline void RunViewerScenario(PtySession& session, const std::function<int(int row, int col)>& attrAt) {
    for (const ViewerStep& step : ViewerScenario()) {
        SCOPED_TRACE(std::string("after keys \"") + step.keys + "\"");
        session.TypeKeys(step.keys);
        if (step.gone) {
            ASSERT_TRUE(session.WaitUntil([&] { return !session.ScreenContains(step.gone); })) << session.Dump();
        }
        for (const ShownText& shown : step.shown) {
            ASSERT_TRUE(session.WaitForTextAt(shown.row, shown.col, shown.text)) << session.Dump();
            if (shown.attr >= 0) {
                EXPECT_EQ(attrAt(shown.row, shown.col), shown.attr) << shown.text;
            }
        }
    }
}
