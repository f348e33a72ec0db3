// The program's own files under names the user's files may resemble: a file that is created
// never takes a longer name sharing its 8.3 form, and in a shared (world-writable sticky)
// folder no planted symlink or other user's file is replaced.
#include "platform/platform.h"
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t OtherUser = 65534;   // nobody

const char* const UserFile = "the user's own data\r\n";

// The fixed names the programs create, each with the folder it lies in (relative to the
// temporary root) and a longer host name that shares its 8.3 form.
const struct FixedName {
    const char* name;
    const char* folder;
    const char* hostName;
    const char* longer;
} fixedNames[] = {
    {"tavrilon.txt", "work", "tavrilon.txt", "tavrilon_2023.txt"},
    {"tavrilon.txt", "work", "tavrilon.txt", "tavrilon.txt~"},
    {"CONFIG", "work", "CONFIG", "CONFIG."},
    {"c:\\tavrilon.cfg", "home", "tavrilon.cfg", "tavrilon_old.cfg"},
    {"c:\\tavrilon.cfg", "home", "tavrilon.cfg", "tavrilon.cfg~"},
    {"C:\\BRASK2\\prot_soc.txt", "home/BRASK2", "prot_soc.txt", "prot_soc_2023.txt"},
};

void CreateWithLine(const std::string& dosName, int* error) {
    TextFile t;
    CreateText(t, dosName, DefaultTextBuffer, error);
    if (*error) return;
    WriteTextLine(t, "new");
    CloseText(t);
}

// Needs root: the other user's file is made by handing it over with chown.
void HandOver(const std::string& hostPath, uid_t uid) {
    ASSERT_EQ(chown(hostPath.c_str(), uid, uid), 0) << hostPath;
}

void MakeShared(const std::string& hostDir) {
    MakeDirs(hostDir);
    ASSERT_EQ(chmod(hostDir.c_str(), 01777), 0);
}

}  // namespace

TEST(FixedNames, ALongerNameIsNeverTakenForAFileCreated) {
    for (const auto& c : fixedNames) {
        SCOPED_TRACE(std::string(c.name) + " beside " + c.longer);
        TempWorld world;
        const std::string dir = world.Path(c.folder);
        MakeDirs(dir);
        WriteFileBytes(dir + "/" + c.longer, UserFile);
        // Read, the 8.3 form still finds the longer name, exactly as before.
        int error = -1;
        const std::string host = HostPath(c.name, &error);
        EXPECT_EQ(host.starts_with("/") ? host : world.Work() + "/" + host, dir + "/" + c.longer);
        EXPECT_TRUE(FileExists(c.name));
        // Tested for before creating, or created, it is not the longer name.
        EXPECT_FALSE(FileExists(c.name, NameForms::NoShortForm));
        CreateWithLine(c.name, &error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(ReadFileBytes(dir + "/" + c.longer), UserFile);
        EXPECT_EQ(ReadFileBytes(dir + "/" + c.hostName), "new\r\n");
    }
}

TEST(FixedNames, ACreatedFileStillMatchesWithoutRegardToCase) {
    TempWorld world;
    WriteFileBytes(world.Work() + "/TAVRILON.TXT", "old report\r\n");
    WriteFileBytes(world.Home() + "/TAVRILON.CFG", "C:\\A\r\n");
    int error = -1;
    CreateWithLine("tavrilon.txt", &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(world.Work() + "/TAVRILON.TXT"), "new\r\n");
    EXPECT_FALSE(HostFileExists(world.Work() + "/tavrilon.txt"));
    EXPECT_TRUE(FileExists("c:\\tavrilon.cfg", NameForms::NoShortForm));
}

TEST(FixedNames, DirectoriesOnThePathStillMatchTheir83Form) {
    TempWorld world;
    MakeDirs(world.Path("home/register2023"));
    WriteFileBytes(world.Path("home/register2023/prot_soc_old.txt"), UserFile);
    int error = -1;
    CreateWithLine("C:\\REGISTER\\prot_soc.txt", &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("home/register2023/prot_soc.txt")), "new\r\n");
    EXPECT_EQ(ReadFileBytes(world.Path("home/register2023/prot_soc_old.txt")), UserFile);
    EXPECT_EQ(HostPath("C:\\REGISTER\\PROT_SOC.TXT", &error, NameForms::NoShortForm),
              world.Path("home/register2023/prot_soc.txt"));
}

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
