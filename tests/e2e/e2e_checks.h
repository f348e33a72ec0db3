// e2e_checks.h - what every end-to-end test checks at the end of a program.
#pragma once

#include "tests/e2e/pty_harness.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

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

// viewfile on `file`, run from the work folder of `world`.
inline PtyOptions ViewerIn(const TempWorld& world, const std::string& file) {
    PtyOptions options;
    options.program = ProgramPath("viewfile");
    options.args = {file};
    options.home = world.Home();
    options.workDir = world.Work();
    return options;
}
