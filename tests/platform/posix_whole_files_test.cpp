// Whole files on POSIX file systems: what a replacement keeps of the old file (its permissions,
// its symbolic link), what it refuses, and the same file under other names.
#include "platform/whole_files.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat looks at the name itself and does not follow a symbolic link, so callers can tell a link
// from its target. The mode carries the file type as well as the permissions, hence the 07777
// masks below.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// The umask belongs to the whole process. The checks up to its restoring are EXPECT, not ASSERT,
// because an early return would leave 027 in force for later tests.
TEST(PosixWholeFiles, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    TempFolder folder;
    const std::string old = folder.Path() + "/old.txt", fresh = folder.Path() + "/new.txt";
    WriteFileBytes(old, "x");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    const mode_t mask = ::umask(027);
    WholeFileFailure failure;
    EXPECT_TRUE(ReplaceWholeFile(old, "y", failure));
    EXPECT_TRUE(ReplaceWholeFile(fresh, "y", failure));
    ::umask(mask);
    EXPECT_EQ(ModeOf(old) & 07777, 0640u);
    EXPECT_EQ(ModeOf(fresh) & 07777, 0640u) << "0666 less the umask 027";
}

TEST(PosixWholeFiles, ASymbolicLinkIsReplacedThroughToItsTargetOutsideASharedFolder) {
    TempFolder folder;
    const std::string target = folder.Path() + "/target.txt", link = folder.Path() + "/link.txt";
    WriteFileBytes(target, "old");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    WholeFileFailure failure;
    ASSERT_TRUE(ReplaceWholeFile(link, "new", failure)) << failure.reason;
    // A rename onto the link's own name would leave a regular file here and the old text in the
    // target.
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(ReadFileBytes(target), "new");
}

TEST(PosixWholeFiles, InASharedFolderTheLinkItselfIsReplacedNotWhatItPointsAt) {
    TempFolder folder;
    const std::string shared = folder.Path() + "/shared", target = folder.Path() + "/someone_elses.txt";
    MakeDirs(shared);
    // Mode 01777 is world-writable with the sticky bit, as on /tmp. The folder of the link decides
    // the outcome here; the target lies outside it.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    WriteFileBytes(target, "theirs");
    const std::string link = shared + "/SOC.txt";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    WholeFileFailure failure;
    ASSERT_TRUE(ReplaceWholeFile(link, "mine", failure)) << failure.reason;
    EXPECT_TRUE(S_ISREG(ModeOf(link)));
    EXPECT_EQ(ReadFileBytes(link), "mine");
    EXPECT_EQ(ReadFileBytes(target), "theirs");
}

TEST(PosixWholeFiles, AFifoUnderTheNameIsRefusedAndStays) {
    TempFolder folder;
    const std::string fifo = folder.Path() + "/SOC.txt";
    // No one reads this FIFO, so a plain blocking open for writing would hang the test instead of
    // failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WholeFileFailure failure;
    EXPECT_FALSE(ReplaceWholeFile(fifo, "x", failure));
    EXPECT_EQ(failure.operation, "write");
    EXPECT_EQ(failure.reason, "not a regular file");
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

TEST(PosixWholeFiles, TheSameFileThroughALinkOrASymbolicLink) {
    TempFolder folder;
    const std::string file = folder.Path() + "/list.csv";
    WriteFileBytes(file, "x");
    ASSERT_EQ(::link(file.c_str(), (folder.Path() + "/hard.csv").c_str()), 0);
    // A relative link text is resolved from the link's own folder, so the current directory does
    // not matter.
    ASSERT_EQ(::symlink("list.csv", (folder.Path() + "/soft.csv").c_str()), 0);
    EXPECT_TRUE(SameHostFile(file, folder.Path() + "/hard.csv"));
    EXPECT_TRUE(SameHostFile(folder.Path() + "/soft.csv", file));
}

}  // namespace
