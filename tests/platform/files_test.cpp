// DOS names on the host, text files as the programs read and write them, and the run time's
// exit path.
#include "platform/platform.h"
#include "platform/signals.h"
#include "tests/support/support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct PathCase {
    const char* name;
    const char* dosName;
    const char* hostRelative;   // expected, relative to the temp root ("./" + name: to the
                                // current directory); "" when an error
    int error;
};

TEST(HostPath, DrivesCaseAndShortNames) {
    TempWorld world;
    MakeDirs(world.Path("home/reports"));
    WriteFileBytes(world.Path("home/reports/tavrilon.txt"), "x");
    WriteFileBytes(world.Path("home/reports/longfilename.text"), "x");
    MakeDirs(world.Path("d/Брашно"));
    WriteFileBytes(world.Path("d/Брашно/Опис.txt"), "x");
    WriteFileBytes(world.Path("work/local.txt"), "x");
    const EnvironmentVariable driveD("TAVRILON_DRIVE_D", world.Path("d"));
    const PathCase cases[] = {
        {"upper-case name finds lower-case file", "C:\\REPORTS\\TAVRILON.TXT", "home/reports/tavrilon.txt", 0},
        {"lower-case drive letter", "c:\\reports\\tavrilon.txt", "home/reports/tavrilon.txt", 0},
        {"slash accepted as separator", "C:/Reports/Tavrilon.txt", "home/reports/tavrilon.txt", 0},
        {"leading backslash is the root of C:", "\\REPORTS\\TAVRILON.TXT", "home/reports/tavrilon.txt", 0},
        {"8.3 form of a long host name", "C:\\REPORTS\\LONGFILE.TEX", "home/reports/longfilename.text", 0},
        {"Cyrillic folds without case", "D:\\БРАШНО\\ОПИС.TXT", "d/Брашно/Опис.txt", 0},
        {"relative to the current directory", "LOCAL.TXT", "./local.txt", 0},
        {"a new file keeps the name as written", "C:\\REPORTS\\NEW.TXT", "home/reports/NEW.TXT", 0},
        {"missing directory", "C:\\NOWHERE\\X.TXT", "", DosPathNotFound},
        {"drive without a mapping", "Q:\\X.TXT", "", DosPathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int error = -1;
        std::string host = HostPath(M(c.dosName), &error);
        EXPECT_EQ(error, c.error);
        if (c.error == 0) {
            std::string expected = c.hostRelative;
            EXPECT_EQ(host, expected.starts_with("./") ? expected.substr(2) : world.Path(expected));
        }
    }
}

TEST(HostPath, HostPathsAndMissingHome) {
    TempWorld world;
    int error = -1;
    EXPECT_EQ(HostPath("/etc/hostname", &error), "/etc/hostname");
    EXPECT_EQ(error, 0);
    // The viewer upper-cases the names it shows, host paths included.
    MakeDirs(world.Path("home/reports"));
    WriteFileBytes(world.Path("home/reports/tavrilon.txt"), "x");
    EXPECT_EQ(HostPath(world.Root() + "/HOME/REPORTS/TAVRILON.TXT", &error), world.Path("home/reports/tavrilon.txt"));
    EXPECT_EQ(error, 0);
    const EnvironmentVariable noDriveC("TAVRILON_DRIVE_C", nullptr), noHome("HOME", nullptr);
    HostPath("C:\\TAVRILON.CFG", &error);
    EXPECT_EQ(error, DosPathNotFound);
}

TEST(HostFiles, ErrnoBecomesDosCodes) {
    const struct { int err; int dos; } cases[] = {
        {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EROFS, 5}, {EISDIR, 5}, {EPERM, 5},
        {ENXIO, 5},   // a FIFO nothing reads, opened to be written
    };
    for (const auto& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.dos) << c.err;
}

TEST(HostFiles, OpenFailuresReportTheirCodes) {
    TempWorld world;
    MakeDirs(world.Path("work/adir"));
    const UnwritableFile readOnly(world.Path("work/ro.dbf"));
    const struct { const char* name; const char* file; OpenMode mode; int error; } cases[] = {
        {"missing file", "NONE.DBF", OpenMode::Read, DosFileNotFound},
        {"a directory opened as a file", "ADIR", OpenMode::Read, DosAccessDenied},
        {"read-only file opened for reading and writing", "RO.DBF", OpenMode::ReadWrite, DosAccessDenied},
        {"read-only file opened for reading", "RO.DBF", OpenMode::Read, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!readOnly.Works() && c.mode == OpenMode::ReadWrite) continue;   // a system that lets it
        HostFile f;
        int error = -1;
        OpenHostFile(f, c.file, c.mode, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(f.fd >= 0, c.error == 0);
        CloseHostFile(f);
    }
}

// What may stand under a file's name besides a file: each could keep an open or a read
// waiting for ever, so none is taken for one of the programs' files.
class NonRegularFiles {
public:
    explicit NonRegularFiles(const TempWorld& world) {
        mkfifo(world.Path("work/fifo.txt").c_str(), 0600);
        // A FIFO with a reader: opening it to write succeeds, and must still be refused.
        mkfifo(world.Path("work/read.txt").c_str(), 0600);
        reader = open(world.Path("work/read.txt").c_str(), O_RDONLY | O_NONBLOCK);
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = world.Path("work/sock.txt");
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~NonRegularFiles() {
        close(reader);
        close(socketFd);
    }
    NonRegularFiles(const NonRegularFiles&) = delete;
    NonRegularFiles& operator=(const NonRegularFiles&) = delete;
    // The names as a program gives them, and what each is.
    static constexpr struct { const char* name; const char* what; } names[] = {
        {"FIFO.TXT", "a FIFO nothing reads"},
        {"READ.TXT", "a FIFO with a reader"},
        {"SOCK.TXT", "a socket"},
        {"/dev/null", "a device"},
    };
    int reader = -1, socketFd = -1;
};

TEST(HostFiles, AFifoSocketOrDeviceIsRefusedWith5AtOnce) {
    TempWorld world;
    NonRegularFiles others(world);
    ASSERT_GE(others.reader, 0);
    for (const auto& n : NonRegularFiles::names) {
        for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite, OpenMode::Create}) {
            SCOPED_TRACE(std::string(n.what) + ", mode " + std::to_string(static_cast<int>(mode)));
            HostFile f;
            int error = -1;
            OpenHostFile(f, n.name, mode, &error);
            EXPECT_EQ(error, DosAccessDenied);
            EXPECT_LT(f.fd, 0);
        }
        SCOPED_TRACE(n.what);
        TextFile text;
        int error = -1;
        OpenTextForReading(text, n.name, DefaultTextBuffer, &error);
        EXPECT_EQ(error, DosAccessDenied);
        CreateText(text, n.name, DefaultTextBuffer, &error);
        EXPECT_EQ(error, DosAccessDenied);
        EXPECT_FALSE(TextIsOpen(text));
    }
    int waiting = -1;
    EXPECT_EQ(ioctl(others.reader, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0) << "nothing was written into the FIFO";
}

// A run-time error ends the run: in a child, with the real exit.
TEST(HostFiles, AFifoAsATableEndsTheRunWithError5) {
    TempWorld world;
    ASSERT_EQ(mkfifo(world.Path("work/FDA_RE04.DBF").c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            HostFile table;
            OpenHostFile(table, "FDA_RE04.DBF", OpenMode::ReadWrite);
        },
        testing::ExitedWithCode(5), "");
}

std::vector<std::string> ReadAllLines(const std::string& bytes, size_t capacity) {
    WriteFileBytes("in.txt", bytes);
    TextFile t;
    OpenTextForReading(t, "IN.TXT");
    std::vector<std::string> lines;
    while (!TextAtEnd(t)) lines.push_back(ReadTextLine(t, capacity));
    CloseText(t);
    return lines;
}

TEST(TextFiles, LinesEndAtCrAndCtrlZEndsTheFile) {
    TempWorld world;
    const struct { const char* name; std::string bytes; size_t capacity; std::vector<std::string> lines; } cases[] = {
        {"CR LF lines", "ab\r\ncd\r\n", 255, {"ab", "cd"}},
        {"last line without end", "ab\r\ncd", 255, {"ab", "cd"}},
        {"lone LF is an ordinary byte", "ab\ncd\n", 255, {"ab\ncd\n"}},
        {"CR alone ends a line", "ab\rcd", 255, {"ab", "cd"}},
        {"LF after CR belongs to the line end", "a\r\n\nb", 255, {"a", "\nb"}},
        {"empty lines count", "\r\n\r\n", 255, {"", ""}},
        {"Ctrl-Z ends reading", "ab\r\n\x1A" "cd\r\n", 255, {"ab"}},
        {"Ctrl-Z inside a line", "ab\x1A" "cd", 255, {"ab"}},
        {"a long line is cut and its rest skipped", "abcdef\r\ngh", 4, {"abcd", "gh"}},
        {"empty file", "", 255, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAllLines(c.bytes, c.capacity), c.lines);
    }
}

TEST(TextFiles, LinesLongerThanTheBufferAreWhole) {
    TempWorld world;
    std::string longLine(300, 'x');
    EXPECT_EQ(ReadAllLines(longLine + "\r\nz", 255), (std::vector<std::string>{std::string(255, 'x'), "z"}));
}

TEST(TextFiles, WritesGoThroughTheBuffer) {
    TempWorld world;
    TextFile t;
    CreateText(t, "OUT.TXT");
    WriteText(t, std::string(130, 'a'));
    EXPECT_EQ(ReadFileBytes("OUT.TXT").size(), 128u);   // one full 128-byte buffer went out
    WriteTextLine(t, "b");
    CloseText(t);
    EXPECT_EQ(ReadFileBytes("OUT.TXT"), std::string(130, 'a') + "b\r\n");
}

TEST(TextFiles, CreatingReplacesAndNamesAreCutAt79) {
    TempWorld world;
    WriteFileBytes("old.txt", "previous contents");
    TextFile t;
    CreateText(t, "OLD.TXT");
    CloseText(t);
    EXPECT_EQ(ReadFileBytes("old.txt"), "");
    std::string name(85, 'n');
    CreateText(t, name);
    CloseText(t);
    EXPECT_TRUE(HostFileExists(std::string(79, 'n')));
}

TEST(RunTime, ErrorTextHasTheFixedForm) {
    std::string text = RunErrorText(2, std::source_location::current());
    ASSERT_EQ(text.size(), std::string("Runtime error 002 at 0000:0000.").size());
    EXPECT_EQ(text.substr(0, 21), "Runtime error 002 at ");
    EXPECT_EQ(text[25], ':');
    EXPECT_EQ(text.back(), '.');
    for (int i : {21, 22, 23, 24, 26, 27, 28, 29}) EXPECT_TRUE(isxdigit(text[i]) && !islower(text[i])) << text;
    EXPECT_NE(RunErrorText(2, std::source_location::current()), text) << "two sites, two locations";
}

TEST(RunTime, ErrorEndsWithItsCodeAfterFlushingOpenFiles) {
    TempWorld world;
    ScriptedConsole console;
    TextFile t;
    ProgramEnded ended = RunInProcess([&] {
        CreateText(t, "KEPT.TXT");
        WriteTextLine(t, "written before the failure");
        HostFile missing;
        OpenHostFile(missing, "MISSING.DBF", OpenMode::ReadWrite);
    });
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_EQ(ended.message.substr(0, 21), "Runtime error 002 at ");
    EXPECT_EQ(ReadFileBytes("KEPT.TXT"), "written before the failure\r\n");
    EXPECT_FALSE(TextIsOpen(t));
}

TEST(RunTime, RealExitPrintsTheLineAndUsesTheCode) {
    TempWorld world;
    std::string out = world.Path("stdout.txt");
    EXPECT_EXIT(
        {
            if (!freopen(out.c_str(), "w", stdout)) std::abort();
            RunError(5);
        },
        testing::ExitedWithCode(5), "");
    std::string text = ReadFileBytes(out);
    EXPECT_EQ(text.substr(0, 21), "Runtime error 005 at ");
    EXPECT_EQ(text.substr(text.size() - 3), ".\r\n");
}

// The signals, each in a child process of its own, where the run really ends.
constexpr int TerminatingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,
                                      SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ};

TEST(RunTime, EveryTerminatingSignalEndsTheRunWith128PlusItsNumber) {
    for (int sig : TerminatingSignals) {
        SCOPED_TRACE(strsignal(sig));
        EXPECT_EXIT(
            {
                InstallSignalHandlers();
                raise(sig);
                CheckPendingSignal();
                std::exit(0);
            },
            testing::ExitedWithCode(128 + sig), "");
    }
}

// The fault signals stay as they were (the sanitizers' own handlers included), and the
// terminating ones are caught without SA_RESTART, so a system call they land in returns.
TEST(RunTime, OnlyTheTerminatingSignalsAreCaughtAndNoneRestartsACall) {
    EXPECT_EXIT(
        {
            struct sigaction before[NSIG];
            for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, nullptr, &before[sig]);
            InstallSignalHandlers();
            for (int sig = 1; sig < NSIG; ++sig) {
                struct sigaction now;
                if (sigaction(sig, nullptr, &now) != 0) continue;
                const bool terminating = std::find(std::begin(TerminatingSignals), std::end(TerminatingSignals), sig)
                                         != std::end(TerminatingSignals);
                const bool caught = now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
                if (terminating && (!caught || (now.sa_flags & SA_RESTART))) std::exit(10 + sig);
                if (!terminating && now.sa_handler != before[sig].sa_handler) std::exit(100 + sig);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A signal that came before the wait began, and one that comes during it: the wait ends with
// the program. SIGALRM comes later than SIGTERM, and tells a wait that missed it.
TEST(RunTime, AWaitOnADescriptorEndsForASignalBeforeOrDuringIt) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EXIT(
        {
            InstallSignalHandlers();
            alarm(5);
            raise(SIGTERM);
            WaitForDescriptor(ends[0], POLLIN, -1);
            std::exit(0);
        },
        testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EXIT(
        {
            InstallSignalHandlers();
            alarm(1);
            WaitForDescriptor(ends[0], POLLIN, -1);
            std::exit(0);
        },
        testing::ExitedWithCode(128 + SIGALRM), "");
    close(ends[0]);
    close(ends[1]);
}

// Standard output whose reader has gone: the run-time error line cannot be written, and the
// SIGPIPE it raises must not take the exit code's place.
TEST(RunTime, ABrokenPipeWhileLeavingKeepsTheExitCode) {
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) std::abort();
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            RunError(5);
        },
        testing::ExitedWithCode(5), "");
}

// A file of one line of 16 GiB (a sparse file: the hole reads as zero bytes) takes seconds
// to read; a signal 20 ms in ends the run inside that one line.
TEST(RunTime, ASignalEndsTheReadingOfAnEndlessLine) {
    TempWorld world;
    const std::string path = world.Path("work/ZEROS.TXT");
    WriteFileBytes(path, "");
    ASSERT_EQ(truncate(path.c_str(), 16LL << 30), 0);
    EXPECT_EXIT(
        {
            InstallSignalHandlers();
            TextFile t;
            OpenTextForReading(t, "ZEROS.TXT", 8192);
            itimerval soon{};
            soon.it_value.tv_usec = 20000;
            setitimer(ITIMER_REAL, &soon, nullptr);
            ReadTextLine(t, 255);
            std::exit(0);
        },
        testing::ExitedWithCode(128 + SIGALRM), "");
}

TEST(Mik, TextsRoundTripAndLiteralsAreMik) {
    EXPECT_EQ(MIK("АБВ абв"), std::string("\x80\x81\x82 \xA0\xA1\xA2"));
    EXPECT_EQ(MIK("╔═╗║╚╝"), std::string("\xC9\xCD\xD7\xC7\xC8\xD8"));
    EXPECT_EQ(Utf8ToMik("Проверка €"), MIK("Проверка "));   // € has no MIK byte
    EXPECT_EQ(MikToUtf8(MIK("Землище Ямбол")), "Землище Ямбол");
    EXPECT_EQ(MikGlyphsToUtf8("\x04\x1F\xF9"), "♦▼∙");
    EXPECT_EQ(Utf8ToMik("a\xD0"), "a");   // a sequence cut off at the end is dropped
}

// One decoder for every UTF-8 reader: what is no character yields nothing, and the byte that
// cut a character short is read on its own.
TEST(Mik, Utf8ThatIsNoCharacterIsDropped) {
    const struct {
        const char* name;
        const char* utf8;
        const char* mik;
    } cases[] = {
        {"two-byte overlong A", "x\xC1\x81y", "xy"},
        {"three-byte overlong slash", "x\xE0\x80\xAFy", "xy"},
        {"four-byte overlong Я", "x\xF0\x80\x90\xAFy", "xy"},
        {"a surrogate", "x\xED\xA0\x80y", "xy"},
        {"above U+10FFFF", "x\xF4\x90\x80\x80y", "xy"},
        {"a lead byte F5", "x\xF5\x80\x80\x80y", "xy"},
        {"a stray continuation byte", "\x80x", "x"},
        {"cut short by the next character", "x\xD0Яy", "xЯy"},
        {"cut short by ASCII", "\xE2\x94x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToMik(c.utf8), Utf8ToMik(c.mik));
    }
    static_assert(DecodeUtf8("\xF4\x8F\xBF\xBF").valid);   // U+10FFFF, the last one
    static_assert(DecodeUtf8("\xF4\x8F\xBF\xBF").length == 4);
    static_assert(!DecodeUtf8("\xC0\x80").valid);
    static_assert(DecodeUtf8("\xE2\x94x").length == 2);     // up to the byte that breaks it
    EXPECT_THROW(ParseKeyScript("\xC1\x81"), std::invalid_argument);
}

}  // namespace
