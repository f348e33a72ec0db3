// The program's own files on a POSIX file system: a trailing dot makes a longer name
// ("CONFIG." beside CONFIG), and in a shared (world-writable sticky) folder no planted symlink,
// hard link or other user's file is replaced; elsewhere a link is followed, and only a regular
// file is replaced.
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
    if (geteuid() != 0) GTEST_SKIP() << "another user's file and folder are made with chown, which needs root";
    // What another user may plant under the name: `victim` is the file that would be truncated.
    enum class Planted { Symlink, OtherUsersFile, HardLink };
    const struct { const char* name; Planted planted; const char* why; } kinds[] = {
        {"a symlink to the user's file", Planted::Symlink, "a symbolic link in a shared folder"},
        {"another user's file", Planted::OtherUsersFile, "another user's file in a shared folder"},
        // The user's own file, so its owner passes; the folder is another user's, so that the
        // folder owner's files that may be replaced are not the user's own.
        {"a hard link to the user's file", Planted::HardLink, "a file with a second name (a hard link) in a shared folder"},
    };
    for (const auto& c : fixedNames) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(c.name) + ": " + kind.name);
            TempWorld world;
            const std::string dir = world.Path(c.folder);
            MakeShared(dir);
            const std::string victim = world.Path("victim.txt");
            const std::string underName = dir + "/" + c.hostName;
            WriteFileBytes(victim, UserFile);
            if (kind.planted == Planted::Symlink) {
                ASSERT_EQ(symlink(victim.c_str(), underName.c_str()), 0);
            } else if (kind.planted == Planted::HardLink) {
                HandOver(dir, OtherUser);
                ASSERT_EQ(link(victim.c_str(), underName.c_str()), 0);
            } else {
                WriteFileBytes(underName, UserFile);
                HandOver(underName, OtherUser);
            }
            const std::string& intact = kind.planted == Planted::OtherUsersFile ? underName : victim;
            int error = -1;
            CreateWithLine(c.name, &error);
            EXPECT_EQ(error, DosAccessDenied);
            EXPECT_EQ(ReadFileBytes(intact), UserFile) << "nothing truncated";
            // Without `error` the refusal is run-time error 5.
            ScriptedConsole console;
            const ProgramEnded ended = RunInProcess([&] {
                TextFile t;
                CreateText(t, c.name);
            });
            EXPECT_EQ(ended.exitCode, DosAccessDenied);
            EXPECT_EQ(ReadFileBytes(intact), UserFile);
            // The line before the run-time error says why.
            EXPECT_TRUE(ended.explanation.ends_with(": will not write " + MikToUtf8(c.name) + " (" + underName + "): " +
                                                    kind.why + "\n"))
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

TEST(FixedNames, ElsewhereAHardLinkIsFollowedAndItsTargetReplaced) {
    TempWorld world;
    const std::string target = world.Path("elsewhere.txt");
    WriteFileBytes(target, UserFile);
    ASSERT_EQ(link(target.c_str(), (world.Work() + "/tavrilon.txt").c_str()), 0);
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
