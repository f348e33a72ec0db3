// What only the POSIX backend has: DOS names looked up without regard to case on a file system
// that tells them apart, drives that exist only when mapped (and the lines that say where a
// name stopped resolving), FIFOs, sockets and devices under a file's name, and the signals
// that end a run.
#include "platform/explain.h"
#include "platform/platform.h"
#include "platform/posix_signals.h"
#include "tests/support/support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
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

// A file opened to be read is the one the look-up finds: the name as written first (a case
// twin beside it, a link to nothing under it or a folder under it notwithstanding), then
// without regard to case, then the 8.3 form; a file where a folder should be is no folder.
TEST(HostFiles, AFileOpenedToBeReadIsTheOneTheLookUpFinds) {
    TempWorld world;
    MakeDirs(world.Path("home/t/sub.dbf"));
    WriteFileBytes(world.Path("home/t/Exact.txt"), "x");
    WriteFileBytes(world.Path("home/t/EXACT.TXT"), "x");
    WriteFileBytes(world.Path("home/t/GONE.TXT"), "x");
    ASSERT_EQ(symlink("nowhere", world.Path("home/t/gone.txt").c_str()), 0);
    WriteFileBytes(world.Path("home/t/SUB.DBF"), "x");
    WriteFileBytes(world.Path("home/t/longfilename.text"), "x");
    WriteFileBytes(world.Path("home/file"), "x");
    ASSERT_EQ(symlink("t", world.Path("home/link").c_str()), 0);
    const PathCase cases[] = {
        {"the name as written, a case twin beside it", "C:\\t\\Exact.txt", "home/t/Exact.txt", 0},
        {"the twin as written", "C:\\t\\EXACT.TXT", "home/t/EXACT.TXT", 0},
        {"without case: the first in sorted order", "C:\\T\\exact.txt", "home/t/EXACT.TXT", 0},
        {"the 8.3 form", "C:\\T\\LONGFILE.TEX", "home/t/longfilename.text", 0},
        {"a folder reached through a link", "C:\\link\\EXACT.TXT", "home/link/EXACT.TXT", 0},
        {"a link to nothing as written hides its case twin", "C:\\t\\gone.txt", "", DosFileNotFound},
        {"a folder as written hides its case twin", "C:\\t\\sub.dbf", "", DosAccessDenied},
        {"a file where a folder should be", "C:\\FILE\\X.TXT", "", DosPathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFile f;
        int error = -1;
        OpenHostFile(f, M(c.dosName), OpenMode::Read, &error);
        EXPECT_EQ(error, c.error);
        if (c.error != 0) {
            EXPECT_LT(f.fd, 0);
            continue;
        }
        EXPECT_EQ(f.hostPath, world.Path(c.hostRelative));
        EXPECT_EQ(f.name, M(c.dosName));
        char byte = 0;
        EXPECT_EQ(ReadHostFileAt(f, 0, &byte, 1), 1u);
        CloseHostFile(f);
    }
}

std::string Explained(std::string_view dosName) {
    SetProgramName("listcheck");
    NoteUnresolvedName("open", dosName);
    return TakeFailureLine();
}

TEST(Explanation, ANameThatDoesNotResolveShowsWhereResolutionStopped) {
    TempWorld world;
    MakeDirs(world.Path("home/REG"));
    WriteFileBytes(world.Path("home/REG/FILE"), "");
    MakeDirs(world.Path("work/Данни"));
    const EnvironmentVariable missingFolder("TAVRILON_DRIVE_S", "/nonexistent-drive");
    const EnvironmentVariable unmapped("TAVRILON_DRIVE_Q", nullptr);
    const struct { const char* name; std::string dosName, line; } cases[] = {
        {"a missing folder on C:", "C:\\REG\\MAIN\\FDA_RE04.DBF",
         "listcheck: cannot open C:\\REG\\MAIN\\FDA_RE04.DBF (" + world.Home() + "/REG/MAIN/FDA_RE04.DBF): No such file or directory\n"},
        {"a file where a folder should be", "C:\\REG\\FILE\\X.DBF",
         "listcheck: cannot open C:\\REG\\FILE\\X.DBF (" + world.Home() + "/REG/FILE/X.DBF): Not a directory\n"},
        {"from the root of C:", "\\NONE\\X.TXT",
         "listcheck: cannot open \\NONE\\X.TXT (" + world.Home() + "/NONE/X.TXT): No such file or directory\n"},
        {"relative to the current directory, Cyrillic in UTF-8", M("Данни\\ЛИПСА\\X.TXT"),
         "listcheck: cannot open Данни\\ЛИПСА\\X.TXT (" + world.Work() + "/Данни/ЛИПСА/X.TXT): No such file or directory\n"},
        {"a drive whose folder is missing", "S:\\AREAS\\PNU_0001.DBF",
         "listcheck: cannot open S:\\AREAS\\PNU_0001.DBF (/nonexistent-drive/AREAS/PNU_0001.DBF): No such file or directory\n"},
        {"an unmapped drive", "q:\\AREAS\\PNU_0001.DBF",
         "listcheck: cannot open q:\\AREAS\\PNU_0001.DBF: drive Q: is not mapped (set TAVRILON_DRIVE_Q or 'drive Q =' in tavrilon.conf)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Explained(c.dosName), c.line);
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
        for (OpenMode mode : {OpenMode::Read, OpenMode::Create}) {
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
            OpenHostFile(table, "FDA_RE04.DBF", OpenMode::Read);
        },
        testing::ExitedWithCode(5), "");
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

}  // namespace
