// One listcheck run under valgrind's memcheck, from its prompts through both persons to the
// viewer and out: no read of an uninitialised value, no invalid access, no definite leak.
// The programs of the sanitizers' build cannot run under valgrind: `make check-valgrind` gives
// the folder of a plain build in TAVRILON_VALGRIND_BIN_DIR.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/register_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(ValgrindE2E, AListCheckRunToTheViewerHasNoMemoryError) {
    const char* bin = std::getenv("TAVRILON_VALGRIND_BIN_DIR");
    if (!bin || !*bin) GTEST_SKIP() << "make check-valgrind runs it on the programs of a plain build";
    TempWorld world;
    PtyOptions options = OnSmallRegister(world, "listcheck", TwoPersonsList());
    const std::string log = world.Path("valgrind.log");
    // An error found is exit code 99, which no way out of the program gives.
    options.args = {"--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite",
                    "--track-origins=yes", "--log-file=" + log, std::string(bin) + "/listcheck"};
    options.program = "/usr/bin/valgrind";
    PtySession session(options);
    constexpr int UnderValgrindMs = 60000;
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи", UnderValgrindMs)) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол", UnderValgrindMs)) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", UnderValgrindMs))
        << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0, UnderValgrindMs);
    const std::string report = ReadFileBytes(log);
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
}

}  // namespace
