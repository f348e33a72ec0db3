// The viewer's fatal errors that only a POSIX system brings about from outside: a current
// directory no one may create in (/proc), a file whose reading fails (/proc/self/mem), a swap
// file whose descriptor turns write-only, and a limit on the size of files (RLIMIT_FSIZE).
#include "tests/viewer/viewer_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// From now on the open file `hostPath` can be written but no longer read.
void BreakForReading(const std::string& hostPath) {
    const int writeOnly = open((hostPath + ".w").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(writeOnly, 0);
    bool found = false;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec) != std::filesystem::path(hostPath)) continue;
        ASSERT_GE(dup2(writeOnly, std::stoi(e.path().filename().string())), 0);
        found = true;
    }
    close(writeOnly);
    ASSERT_TRUE(found);
}

// Swap-file writes beyond `bytes` fail (EFBIG) while it is in force.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit saved {};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(ViewerTest, FatalErrorsOfThePosixSystemEndWithTheirMessageAndExitCode1) {
    const ViewerFatalError fatals[] = {
        {"the current directory is read-only",
         [](const std::string& work) {
             // Not even root may create files in /proc.
             ASSERT_EQ(chdir("/proc"), 0);
             ViewFile(M(work + "/R.TXT"));
         },
         "Недостатъчна памет", "cannot create BROWSER.SWP (/proc/BROWSER.SWP): No such file or directory"},
        {"the file cannot be read",
         [](const std::string&) {
             ViewWithStore("R.TXT");
             LoadFile("/proc/self/mem");   // reading its first page fails with EIO
         },
         "Error while trying to read file", "cannot read /proc/self/mem (/proc/self/mem): Input/output error"},
        {"a line cannot be taken from the store",
         [](const std::string& work) {
             SetSwapBudget(16 << 10);
             ViewWithStore("R.TXT");
             BreakForReading(work + "/BROWSER.SWP");
             RunCommands();   // End stays in memory; Home needs the first page back
         },
         "Error while reading from swap file", "cannot read BROWSER.SWP (<work>/BROWSER.SWP): Bad file descriptor"},
        {"a line cannot be put into the store",
         [](const std::string&) {
             SetSwapBudget(16 << 10);
             FileSizeLimit limit(8 << 10);
             ViewFile("R.TXT");
         },
         "Error while writing to swap file", "cannot write BROWSER.SWP (<work>/BROWSER.SWP): File too large"},
    };
    for (const auto& c : fatals) ExpectFatalErrorEndsTheRun(c);
}

}  // namespace
