// The program's own files on a POSIX file system: a trailing dot makes a longer name
// ("CONFIG." beside CONFIG), and in a shared (world-writable sticky) folder no planted symlink
// or other user's file is replaced; elsewhere a symlink is followed, and only a regular file
// is replaced.
#include "tests/platform/fixed_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t OtherUser = 65534;   // nobody

// The names the programs create, each once.
const FixedName fixedNames[] = {
    {"tavrilon.txt", "work", "tavrilon.txt", ""},
    {"CONFIG", "work", "CONFIG", ""},
    {"c:\\tavrilon.cfg", "home", "tavrilon.cfg", ""},
    {"C:\\BRASK2\\prot_soc.txt", "home/BRASK2", "prot_soc.txt", ""},
};

// Needs root: the other user's file is made by handing it over with chown.
void HandOver(const std::string& hostPath, uid_t uid) {
    ASSERT_EQ(chown(hostPath.c_str(), uid, uid), 0) << hostPath;
}

void MakeShared(const std::string& hostDir) {
    MakeDirs(hostDir);
    ASSERT_EQ(chmod(hostDir.c_str(), 01777), 0);
}

TEST(FixedNames, ATrailingDotMakesALongerName) {
    ExpectALongerNameIsNeverTakenForTheFileCreated({"CONFIG", "work", "CONFIG", "CONFIG."});
}

}  // namespace

TEST(FixedNames, InASharedFolderNoPlantedFileIsReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's file is made with chown, which needs root";
    for (const auto& c : fixedNames) {
        for (const bool symlinked : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (symlinked ? ": a symlink" : ": another user's file"));
            TempWorld world;
            const std::string dir = world.Path(c.folder);
            MakeShared(dir);
            const std::string victim = world.Path("victim.txt");
            const std::string underName = dir + "/" + c.hostName;
            WriteFileBytes(victim, UserFile);
            if (symlinked) {
                ASSERT_EQ(symlink(victim.c_str(), underName.c_str()), 0);
            } else {
                WriteFileBytes(underName, UserFile);
                HandOver(underName, OtherUser);
            }
            int error = -1;
            CreateWithLine(c.name, &error);
            EXPECT_EQ(error, DosAccessDenied);
            EXPECT_EQ(ReadFileBytes(symlinked ? victim : underName), UserFile) << "nothing truncated";
            // Without `error` the refusal is run-time error 5.
            ScriptedConsole console;
            const ProgramEnded ended = RunInProcess([&] {
                TextFile t;
                CreateText(t, c.name);
            });
            EXPECT_EQ(ended.exitCode, DosAccessDenied);
            EXPECT_EQ(ReadFileBytes(symlinked ? victim : underName), UserFile);
            // The line before the run-time error says why.
            EXPECT_TRUE(ended.explanation.ends_with(
                ": will not write " + MikToUtf8(c.name) + " (" + underName + "): " +
                (symlinked ? "a symbolic link in a shared folder\n" : "another user's file in a shared folder\n")))
                << ended.explanation;
        }
    }
}

TEST(FixedNames, InASharedFolderTheUsersAndTheFolderOwnersFilesAreReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "the folder's owner is made with chown, which needs root";
    TempWorld world;
    const std::string shared = world.Work();
    MakeShared(shared);
    WriteFileBytes(shared + "/tavrilon.txt", UserFile);   // the user's own
    int error = -1;
    CreateWithLine("tavrilon.txt", &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(shared + "/tavrilon.txt"), "new\r\n");
    // A folder of another user's, shared: a file of that owner's may be replaced.
    HandOver(shared, OtherUser);
    WriteFileBytes(shared + "/CONFIG", UserFile);
    HandOver(shared + "/CONFIG", OtherUser);
    CreateWithLine("CONFIG", &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(shared + "/CONFIG"), "new\r\n");
}

TEST(FixedNames, ElsewhereASymlinkIsFollowedAndItsTargetReplaced) {
    TempWorld world;
    const std::string target = world.Path("elsewhere.txt");
    WriteFileBytes(target, UserFile);
    ASSERT_EQ(symlink(target.c_str(), (world.Work() + "/tavrilon.txt").c_str()), 0);
    int error = -1;
    CreateWithLine("tavrilon.txt", &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(target), "new\r\n");
}

TEST(FixedNames, OnlyARegularFileIsReplaced) {
    TempWorld world;
    const std::string fifo = world.Work() + "/CONFIG";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    MakeDirs(world.Work() + "/tavrilon.txt");
    for (const char* name : {"CONFIG", "tavrilon.txt"}) {
        SCOPED_TRACE(name);
        int error = -1;
        CreateWithLine(name, &error);   // neither blocks on the FIFO nor writes into it
        EXPECT_EQ(error, DosAccessDenied);
    }
}
