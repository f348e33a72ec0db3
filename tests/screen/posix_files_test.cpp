// What is no file on a POSIX system though it stands under a file's name: a FIFO, a socket or
// a device.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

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
    EnvironmentVariable path("PATH", first + ":" + second);
    std::string found;
    EXPECT_TRUE(FindOnPath("tool.txt", found));
    EXPECT_EQ(found, second + "/tool.txt");
    EXPECT_FALSE(FindOnPath("fifo.txt", found));
    close(socketFd);
}

}  // namespace
