// The line that says what failed: which failures are written at all, and errno kept.
#include "platform/explain.h"
#include "tests/support/support.h"
#include "scripted/scripted_console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

TEST(Explanation, AFailureHandedToTheCallerIsWrittenOnlyWhenClaimed) {
    TempWorld world;
    SetProgramName("viewfile");
    int error = 0;
    TextFile t;
    OpenTextForReading(t, "GONE.TXT", DefaultTextBuffer, &error);
    EXPECT_EQ(error, DosFileNotFound);
    EXPECT_EQ(TakeFailureLine(), "") << "the caller handles it";
    OpenTextForReading(t, "GONE.TXT", DefaultTextBuffer, &error);
    ASSERT_TRUE(ClaimHandedOverFailure());
    // The reason that ends it is the system's own.
    const std::string line = TakeFailureLine();
    const std::string named = "viewfile: cannot open GONE.TXT (" + ShownHostPath(world.Work() + "/GONE.TXT") + "): ";
    EXPECT_TRUE(line.starts_with(named) && line.size() > named.size() + 1 && line.ends_with("\n")) << line;
    EXPECT_FALSE(ClaimHandedOverFailure()) << "taken once";
    // A file opened since makes the earlier failure no longer the last one.
    OpenTextForReading(t, "GONE.TXT", DefaultTextBuffer, &error);
    WriteFileBytes(world.Path("work/HERE.TXT"), "");
    TextFile here;
    OpenTextForReading(here, "HERE.TXT");
    CloseText(here);
    EXPECT_FALSE(ClaimHandedOverFailure());
}

TEST(Explanation, NotingLeavesErrnoAsItWas) {
    TempWorld world;
    errno = EACCES;
    NoteFileFailure("open", "C:\\X", "", ENOENT);
    EXPECT_EQ(errno, EACCES);
    ForgetFailure();
}

// Failed prints have a line each, in the order of the prints however late a failure came to
// light, before the line of a run-time error, which stays the last.
TEST(Explanation, FailedPrintsComeFirstInTheOrderOfThePrints) {
    TempWorld world;
    SetProgramName("viewfile");
    ScriptedConsole console;
    NotePrintFailure(2, "printing through 'lp' failed: second");
    NotePrintFailure(1, "printing through 'lp' failed: first");
    NoteFailureText("cannot open X");
    const ProgramEnded ended = RunInProcess([] { RunError(2); });
    EXPECT_EQ(ended.explanation,
              "viewfile: printing through 'lp' failed: first\n"
              "viewfile: printing through 'lp' failed: second\n"
              "viewfile: cannot open X\n");
    EXPECT_EQ(TakePrintFailureLines(), "") << "taken once";
}

}  // namespace
