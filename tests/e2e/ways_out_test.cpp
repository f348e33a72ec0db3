// Every way out of a real program is its exit steps: a FIFO where a file should be ends with
// run-time error 5 instead of a read or open that never ends, and every terminating signal,
// wherever it finds the program (a pause, a printer that takes no more, a file of one endless
// line), ends it with 128 + its number, the terminal restored and every line written on disk.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeFifo(const std::string& hostPath) {
    std::remove(hostPath.c_str());
    ASSERT_EQ(mkfifo(hostPath.c_str(), 0600), 0) << hostPath;
}

void ExpectRunTimeError5(PtySession& session) {
    ExpectEndedAndRestored(session, 5);
    EXPECT_NE(session.Output().find("Runtime error 005 at "), std::string::npos);
}

// A FIFO with nothing at its other end: a read from it, or an open of it, would wait forever.
TEST(WaysOutE2E, AFifoInPlaceOfATableOrTheListEndsWithRunTimeError5) {
    const struct { const char* name; const char* fifo; } cases[] = {
        {"the main land files", "home/REG/MAIN/FDA_RE04.DBF"},
        {"the area list", "home/REG/AREA/PNU_0001.DBF"},
        {"the Social Care list", "home/REG/MAIN/SOC.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorld world;
        PtyOptions options = OnSmallRegister(world, "listcheck", TwoPersonsList());
        MakeFifo(world.Path(c.fifo));
        PtySession session(options);
        ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << session.Dump();
        session.TypeKeys("<Enter><Enter>");
        ExpectRunTimeError5(session);
        EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), "");
    }
}

TEST(WaysOutE2E, AFifoUnderTheReportNameEndsWithRunTimeError5BeforeAnyPrompt) {
    TempWorld world;
    PtyOptions options = OnSmallRegister(world, "listcheck", TwoPersonsList());
    MakeFifo(world.Path("work/tavrilon.txt"));
    PtySession session(options);
    ExpectRunTimeError5(session);
    EXPECT_EQ(session.Output().find(MikToUtf8(M("Въведете"))), std::string::npos) << "no prompt came first";
}

// A FIFO is no configuration: the prompts come, and writing the answers there is refused.
TEST(WaysOutE2E, AFifoUnderTheConfigurationNameBringsThePromptsThenRunTimeError5) {
    TempWorld world;
    PtyOptions options = OnSmallRegister(world, "listcheck", TwoPersonsList());
    MakeFifo(world.Path("home/tavrilon.cfg"));
    PtySession session(options);
    ASSERT_TRUE(session.WaitForTextAt(13, 10, "  Въведете разположението на BRASK3 ")) << session.Dump();
    session.TypeKeys("<Enter><Enter><Enter>");
    ExpectRunTimeError5(session);
}

// Each terminating signal while listcheck pauses after its first person.
TEST(WaysOutE2E, EveryTerminatingSignalDuringThePauseTakesTheExitSteps) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(sig));
        TempWorld world;
        PtySession session(OnSmallRegister(world, "listcheck", TwoPersonsList()));
        ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << session.Dump();
        session.TypeKeys("<Enter><Enter>");
        ASSERT_TRUE(session.WaitForText("НАМЕРЕН Е НОМЕР  7001011234")) << session.Dump();
        session.Signal(sig);
        ExpectEndedAndRestored(session, 128 + sig);
        EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
        EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), FirstPersonLine());
    }
}

// The exit steps begin within a second of the signal: the program ends on its own (no SIGKILL
// from the session) with 128 + the signal number.
void ExpectEndedSoonAfter(PtySession& session, int sig) {
    session.Signal(sig);
    const ExitStatus status = session.WaitForExit(1000);
    ASSERT_FALSE(status.timedOut) << "still running a second after " << strsignal(sig) << session.Dump();
    ExpectEndedAndRestored(session, 128 + sig);
}

// The printer is a FIFO whose reader opened it before the program started and never reads:
// the pipe fills and the print waits for room, until SIGTERM.
TEST(WaysOutE2E, SigtermWhileThePrinterTakesNoMoreEndsTheProgram) {
    TempWorld world;
    std::string report;
    for (int n = 1; n <= 100; ++n) report += "line " + std::to_string(n) + " " + std::string(200, 'x') + "\r\n";
    WriteFileBytes(world.Path("work/R.TXT"), report);
    const std::string fifo = world.Path("lpt1.fifo");
    MakeFifo(fifo);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int pipeSize = fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(pipeSize, 0);
    PtyOptions options = ProgramIn(world, "viewfile", {"R.TXT"});
    options.env = {{"TAVRILON_LPT1", fifo}};
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("line 1 ")) << session.Dump();
    session.TypeKeys("<AltP><Enter>100<Enter><Enter>");   // 61 lines of 207 bytes for the sheet
    // Full for a line: a write of less than a page goes into the pipe whole or not at all.
    int waiting = 0;
    ASSERT_TRUE(session.WaitUntil(
        [&] { return ioctl(reader, FIONREAD, &waiting) == 0 && pipeSize - waiting < 512; }, 15000))
        << "the pipe never filled: " << waiting << session.Dump();
    EXPECT_TRUE(session.WaitForExit(300).timedOut) << "waits for the printer, fails nothing";
    ExpectEndedSoonAfter(session, SIGTERM);
    close(reader);
}

// A file of two short lines and then one line of 16 GiB (a sparse file: holes read as zero
// bytes): the load takes seconds, during which the screen shows it reading.
TEST(WaysOutE2E, SigtermWhileTheViewerLoadsAnEndlessLineEndsTheProgram) {
    TempWorld world;
    const std::string path = world.Path("work/ZEROS.TXT");
    WriteFileBytes(path, "first\r\nsecond\r\n");
    ASSERT_EQ(truncate(path.c_str(), 16LL << 30), 0);
    PtySession session(ProgramIn(world, "viewfile", {"ZEROS.TXT"}));
    ASSERT_TRUE(session.WaitForText("Чете ")) << session.Dump();
    EXPECT_TRUE(session.WaitForExit(300).timedOut) << "still loading";
    ExpectEndedSoonAfter(session, SIGTERM);
    EXPECT_FALSE(HostFileExists(world.Path("work/BROWSER.SWP")));
}

// A FIFO under the swap file's name is no one's swap file: the viewer pages through one of its
// own and leaves the FIFO as it found it.
TEST(WaysOutE2E, AFifoUnderTheSwapFileNameHoldsTheViewerNotUp) {
    TempWorld world;
    WriteFileBytes(world.Path("work/R.TXT"), "line 1\r\nline 2\r\n");
    MakeFifo(world.Path("work/BROWSER.SWP"));
    PtySession session(ProgramIn(world, "viewfile", {"R.TXT"}));
    ASSERT_TRUE(session.WaitForText("line 2")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    struct stat st {};
    ASSERT_EQ(lstat(world.Path("work/BROWSER.SWP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
