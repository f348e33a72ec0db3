// Printing to what only POSIX systems have as LPT1: a FIFO (one nothing reads, one that stops
// reading, one that reads slowly) and a command through /bin/sh, and a signal while a command
// finishes.
#include "tests/viewer/print_fixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A FIFO at `fifo` and the descriptor of a reader that holds it open, its pipe one page
// large; -1 when it cannot be made.
int OnePageFifoReader(const std::string& fifo) {
    if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader >= 0 && fcntl(reader, F_SETPIPE_SZ, 4096) < 0) {
        close(reader);
        return -1;
    }
    return reader;
}

// A printer that takes some bytes and then stops: a FIFO whose reader goes away once the first
// bytes have come. The pipe holds one page, far less than a sheet, so the failure falls in
// the first sheet whatever the timing.
TEST_F(ViewerPrintTest, PrinterThatFailsInTheMiddleOfASheet) {
    const std::string fifo = world.Path("lpt1.fifo");
    const int reader = OnePageFifoReader(fifo);
    ASSERT_GE(reader, 0);
    std::atomic<bool> closed = false;
    std::thread closer([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int waiting = 0;
        while (std::chrono::steady_clock::now() < giveUp
               && (ioctl(reader, FIONREAD, &waiting) != 0 || waiting == 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        close(reader);
        closed = true;
    });
    SetPrinter(fifo);
    ScriptedConsole console("<AltP><Enter>100<Enter><Enter><Enter><CtrlQ>7<Enter><Esc>");
    const bool returned = ViewReport(console, 100, 200);   // 61 lines of 202 bytes: 12 KB
    closer.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(returned);
    EXPECT_EQ(NoticesOf(console, PrinterError), 1);
    EXPECT_EQ(CountOf(console.Delays(), 5000), 1);   // no second paper prompt
    EXPECT_TRUE(SomeShotShowsStatus(console, "Marker 7 not set"));
}

TEST_F(ViewerPrintTest, PrinterCommandGetsTheBytes) {
    SetPrinter("|cat > '" + world.Path("piped.prn") + "'");
    const std::string job = std::string("line\r\n\x0C\x00\xFF", 9);
    EXPECT_TRUE(PrinterWrite(job));
    EXPECT_TRUE(EndPrintJob());   // waits for the command
    EXPECT_EQ(ReadFileBytes(world.Path("piped.prn")), job);
}

TEST_F(ViewerPrintTest, PrinterCommandThatStopsReadingFailsTheWrite) {
    SetPrinter("|true");
    // More than a pipe holds: the write cannot finish before the command is gone.
    EXPECT_FALSE(PrinterWrite(std::string(1 << 20, 'x')));
    ClosePrinter();
}

// A FIFO is a printer only while something reads it when the program starts: opened then
// without waiting, a FIFO nothing reads is a printer that cannot be opened, for good.
TEST_F(ViewerPrintTest, AFifoNothingReadsAtStartIsAPrinterThatCannotBeOpened) {
    const std::string fifo = world.Path("lpt1.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SetPrinter(fifo);
    StartPrinter();
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(PrinterWrite("a"));
    EXPECT_FALSE(PrinterWrite("b"));
    int waiting = -1;
    EXPECT_EQ(ioctl(reader, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);
    ClosePrinter();
    close(reader);
}

// A printer that takes its bytes slowly (a FIFO of one page, read a little at a time) is
// waited for: the write succeeds and every byte arrives in order.
TEST_F(ViewerPrintTest, APrinterSlowToTakeTheBytesIsWaitedFor) {
    const std::string fifo = world.Path("lpt1.fifo");
    const int reader = OnePageFifoReader(fifo);
    ASSERT_GE(reader, 0);
    SetPrinter(fifo);
    StartPrinter();
    std::string job;
    for (int n = 0; job.size() < 64 * 1024; ++n) job += PrintedLine(n) + "\r\n";
    std::string received;
    std::thread slowReader([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        char piece[512];
        while (received.size() < job.size() && std::chrono::steady_clock::now() < giveUp) {
            const ssize_t n = read(reader, piece, sizeof piece);
            if (n > 0) received.append(piece, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(PrinterWrite(job));
    slowReader.join();
    EXPECT_EQ(received, job);
    ClosePrinter();
    close(reader);
}

// Each print command is one job for a command printer: the command is started by the job's
// first byte and closed at its end, so two prints run it twice.
TEST_F(ViewerPrintTest, ACommandPrinterRunsOncePerPrint) {
    const std::string out = world.Path("piped.prn");
    SetPrinter("|cat >> '" + out + "'; echo job done >> '" + out + "'");
    StartPrinter();
    ScriptedConsole console("<AltP><Enter>1<Enter><Enter><AltP>2<Enter>2<Enter><Enter><Esc>");
    EXPECT_TRUE(ViewReport(console, 5));
    EXPECT_EQ(ReadFileBytes(out), Sheets({{1, 1}}) + "job done\n" + Sheets({{2, 2}}) + "job done\n");
}

// A command that keeps running after its job holds nothing up but itself: a signal while the
// print waits for it ends the program at once, in a child process where the run really ends.
TEST_F(ViewerPrintTest, ASignalWhileACommandPrinterFinishesEndsTheProgram) {
    SetPrinter("|cat > /dev/null; sleep 5");
    EXPECT_EXIT(
        {
            InstallSignalHandlers();
            if (!PrinterWrite("job")) std::exit(1);
            alarm(1);
            EndPrintJob();
            std::exit(0);
        },
        testing::ExitedWithCode(128 + SIGALRM), "");
}

// A command printer gets every print as a job of its own: the command's input ends with the
// print, so what it writes is there while the viewer still runs. Here the job goes through
// iconv, as a modern printer's would, and lands in a file in UTF-8.
TEST_F(ViewerPrintTest, ACommandPrinterGetsEachPrintAsAJobOfItsOwn) {
    const std::string out = world.Path("printed.txt");
    SetPrinter("|iconv -f MIK -t UTF-8 >> '" + out + "'");
    WriteWork("R.TXT", M("ПЪРВИ РЕД\r\nВТОРИ РЕД\r\n"));
    // One print, then the file is looked at while the viewer waits; then the second print.
    ScriptedConsole console("<AltP><Enter><Enter><Enter>");
    std::vector<std::string> seen;
    console.OnWait([&] {
        seen.push_back(HostFileExists(out) ? ReadFileBytes(out) : "");
        console.AddKeys(seen.size() == 1 ? "<AltP>2<Enter><Enter><Enter>" : "<Esc>");
    });
    const ProgramEnded ended = RunInProcess([] { ViewFile("R.TXT"); });
    EXPECT_EQ(ended.exitCode, -100);
    const std::string first = "ПЪРВИ РЕД\r\nВТОРИ РЕД\r\n\f", second = "ВТОРИ РЕД\r\n\f";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], first);
    EXPECT_EQ(seen[1], first + second);
}

// A command printer's failures: a non-zero exit, a signal, a command that is not there. Each
// print gives the notice once (with the closing form feed) and one line at the program's end,
// with the command's first error line where it wrote one.
TEST_F(ViewerPrintTest, AFailingCommandGivesTheNoticeAndTheLine) {
    ExpectNoticeAndLineForEach({
        {"an exit status without a word", "cat > /dev/null; exit 3", "exit status 3"},
        {"the first line of its error output", "cat > /dev/null; echo '  first words ' >&2; echo more >&2; exit 1",
         "  first words"},
        {"killed by a signal", "cat > /dev/null; kill -KILL $$", "killed by signal 9 (Killed)"},
        {"a command that is not there", "no-such-print-command-here",
         "/bin/sh: 1: no-such-print-command-here: not found"},
    });
}

// Its output and its error output never reach the terminal: the output goes to /dev/null and
// the error output is read by the program, here a megabyte of it, which a command could not
// write into a pipe nobody reads. The command ends (and writes its mark) before the print does.
TEST_F(ViewerPrintTest, ACommandThatWritesMuchToItsErrorOutputDoesNotBlock) {
    const std::string mark = world.Path("ended");
    SetPrinter("|head -c 1048576 /dev/zero | tr '\\0' x >&2; cat; echo done > '" + mark + "'");
    ScriptedConsole console("<AltP><Enter>3<Enter><Enter>");
    console.OnWait([&] {
        EXPECT_TRUE(HostFileExists(mark)) << "the print waited for the command";
        console.AddKeys("<Esc>");
    });
    EXPECT_EQ(ExplanationAfterViewing(console, 5), "");
    EXPECT_EQ(NoticesOf(console, PrinterError), 0);
}

// After Esc at the second paper prompt the command gets what was sent and its end: no notice,
// but its failure still gives the line.
TEST_F(ViewerPrintTest, EscAtAPaperPromptEndsTheCommandWithoutANotice) {
    const std::string out = world.Path("got.prn");
    SetPrinter("|cat > '" + out + "'; exit 2");
    ScriptedConsole console("<AltP><Enter>62<Enter><Enter><Esc><Esc>");
    const std::string explanation = ExplanationAfterViewing(console, 70);
    EXPECT_EQ(NoticesOf(console, PrinterError), 0);
    EXPECT_EQ(ReadFileBytes(out), Sheets({{1, 61}}));
    EXPECT_EQ(explanation, ProgramName() + ": printing through 'cat > '" + out + "'; exit 2' failed: exit status 2\n");
}

// A command still running 10 seconds after its print is left to finish; its failure is found
// at the next print and still gets its line, ahead of the later print's.
TEST_F(ViewerPrintTest, AFailureOfACommandLeftRunningIsFoundAtTheNextPrint) {
    const std::string first = world.Path("first");
    SetPrinter("|cat > /dev/null; [ -e '" + first + "' ] && exit 5; touch '" + first + "'; sleep 11; exit 4");
    ScriptedConsole console("<AltP><Enter>1<Enter><Enter>");
    const auto started = std::chrono::steady_clock::now();
    bool secondPrint = false;
    console.OnWait([&] {
        if (secondPrint) {
            console.AddKeys("<Enter><Esc>");   // past the second print's notice
            return;
        }
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(NoticesOf(console, PrinterError), 0) << "not known to have failed yet";
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));   // it has ended now
        secondPrint = true;
        console.AddKeys("<AltP><Enter>1<Enter><Enter>");
    });
    const std::string explanation = ExplanationAfterViewing(console, 3);
    EXPECT_EQ(NoticesOf(console, PrinterError), 1) << "the second print's own";
    const size_t exit4 = explanation.find("failed: exit status 4\n"), exit5 = explanation.find("failed: exit status 5\n");
    EXPECT_NE(exit4, std::string::npos) << explanation;
    EXPECT_NE(exit5, std::string::npos) << explanation;
    EXPECT_LT(exit4, exit5) << "in the order of the prints";
}

}  // namespace
