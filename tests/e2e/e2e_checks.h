// e2e_checks.h - what the end-to-end tests share: a program of the build in a TempWorld, and
// what every one of them checks at the end.
#pragma once

#include "tests/e2e/pty_harness.h"
#include "tests/support/register_fixture.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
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
