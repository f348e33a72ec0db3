// The existence test, the search along PATH and the size of an open file.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// PATH for one test.
class PathVariable {
public:
    explicit PathVariable(const std::string& value) {
        if (const char* old = std::getenv("PATH")) saved = old;
        setenv("PATH", value.c_str(), 1);
    }
    ~PathVariable() { setenv("PATH", saved.c_str(), 1); }
    PathVariable(const PathVariable&) = delete;
    PathVariable& operator=(const PathVariable&) = delete;

private:
    std::string saved;
};

// A file no one may open for writing. Root writes past the permission bits, so for root the
// file is made immutable as well, and undone at the end so the world can be removed.
class UnwritableFile {
public:
    explicit UnwritableFile(const std::string& hostPath) : path(hostPath) {
        WriteFileBytes(path, "x");
        chmod(path.c_str(), 0444);
        if (geteuid() == 0) SetImmutable(true);
        const int fd = open(path.c_str(), O_RDWR);
        works = fd < 0;
        if (fd >= 0) close(fd);
    }
    ~UnwritableFile() {
        if (geteuid() == 0) SetImmutable(false);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool Works() const { return works; }

private:
    void SetImmutable(bool on) {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return;
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    std::string path;
    bool works = false;
};

TEST(Files, FileExistsOpensForReadingAndWriting) {
    TempWorld world;
    WriteFileBytes(world.Path("work/report.txt"), "data");
    WriteFileBytes(world.Path("home/tavrilon.cfg"), "C:\\BRASK2\r\n");
    MakeDirs(world.Path("work/adir"));
    const struct { const char* name; bool exists; } cases[] = {
        {"report.txt", true},
        {"REPORT.TXT", true},            // names are not case-sensitive
        {"c:\\tavrilon.cfg", true},
        {"missing.txt", false},
        {"nodir\\report.txt", false},
        {"Q:\\report.txt", false},       // a drive that does not exist
        {"adir", false},                 // a directory is no file
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(c.name), c.exists);
    }
    EXPECT_EQ(ReadFileBytes(world.Path("work/report.txt")), "data") << "the test leaves the file as it was";
}

TEST(Files, AReadOnlyFileCountsAsMissing) {
    TempWorld world;
    UnwritableFile readOnly(world.Path("work/ro.txt"));
    if (!readOnly.Works()) GTEST_SKIP() << "this system lets the test write a read-only file";
    EXPECT_FALSE(FileExists("ro.txt"));
    EXPECT_TRUE(HostFileExists(world.Path("work/ro.txt")));
}

TEST(Files, FindOnPathTriesTheNameThenEveryPathDirectory) {
    TempWorld world;
    const std::string first = world.Path("bin1"), second = world.Path("bin2");
    MakeDirs(first);
    WriteFileBytes(second + "/tool.txt", "2");
    WriteFileBytes(world.Path("work/here.txt"), "h");
    WriteFileBytes(second + "/here.txt", "2");
    PathVariable path(world.Path("none") + "::" + first + ":" + second);
    const struct { const char* name; bool found; std::string as; } cases[] = {
        {"here.txt", true, "here.txt"},              // the name itself comes first
        {"HERE.TXT", true, "HERE.TXT"},              // kept as given
        {"tool.txt", true, second + "/tool.txt"},    // the host path of the directory it is in
        {"missing.txt", false, "unchanged"},
        {"C:\\tool.txt", false, "unchanged"},        // a name with a drive names one place
        {"\\tool.txt", false, "unchanged"},
        {"*.*", false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string found = "unchanged";
        EXPECT_EQ(FindOnPath(c.name, found), c.found);
        EXPECT_EQ(found, c.as);
    }
    std::string name = "tool.txt";
    ASSERT_TRUE(FindOnPath(name, name)) << "the name and the result may be one string";
    EXPECT_EQ(name, second + "/tool.txt");
    EXPECT_TRUE(FileExists(name));
}

// A FIFO, a socket or a device under a name is no file: the test is false at once, and the
// search along PATH goes on to a file of that name further on.
TEST(Files, AFifoSocketOrDeviceCountsAsMissing) {
    TempWorld world;
    const std::string first = world.Path("bin1"), second = world.Path("bin2");
    MakeDirs(first);
    MakeDirs(second);
    ASSERT_EQ(mkfifo(world.Path("work/fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(world.Path("home/tavrilon.cfg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((first + "/tool.txt").c_str(), 0600), 0);
    WriteFileBytes(second + "/tool.txt", "2");
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    world.Path("work/sock.txt").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const char* name : {"fifo.txt", "c:\\tavrilon.cfg", "sock.txt", "/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileExists(name));
    }
    PathVariable path(first + ":" + second);
    std::string found;
    EXPECT_TRUE(FindOnPath("tool.txt", found));
    EXPECT_EQ(found, second + "/tool.txt");
    EXPECT_FALSE(FindOnPath("fifo.txt", found));
    close(socketFd);
}

TEST(Files, OpenFileSize) {
    TempWorld world;
    WriteFileBytes(world.Path("work/five.txt"), "12345");
    HostFile f;
    OpenHostFile(f, "five.txt", OpenMode::Read);
    EXPECT_EQ(OpenFileSize(f), 5);
    CloseHostFile(f);
    EXPECT_EQ(OpenFileSize(f), -1);
    HostFile never;
    EXPECT_EQ(OpenFileSize(never), -1);
}

}  // namespace
