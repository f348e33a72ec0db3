// The swap file on a POSIX system: what stands under its name decides whether it lies there
// (made anew, this user's only, locked by flock) or has no name at all, and the name is erased
// only while it is this file's. The lock is advisory, so a test may read the file or cut it
// short while the array pages through it.
#include "tests/screen/swap_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t OtherUser = 65534;

size_t EntriesIn(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

struct stat LStat(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

TEST_F(SwapFileTest, ANewSwapFileIsPrivateAndErasedAtTheEnd) {
    Create(a);
    const struct stat st = LStat(SwapPath());
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Fill(a, 'A');
    EXPECT_GE(fs::file_size(SwapPath()), (Elements - 16) * 256u) << "the pages went to the named file";
    ExpectAll(a, 'A');
    DisposeSwapArray(a, true);
    EXPECT_FALSE(HostFileExists(SwapPath()));
}

TEST_F(SwapFileTest, TheUsersOwnOldSwapFileIsMadeAnew) {
    WriteFileBytes(SwapPath(), Planted);
    chmod(SwapPath().c_str(), 0644);
    const ino_t old = LStat(SwapPath()).st_ino;
    // A reader that holds the old file open sees none of the new lines.
    const int reader = open(SwapPath().c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    Create(a);
    Fill(a, 'A');
    const struct stat st = LStat(SwapPath());
    EXPECT_NE(st.st_ino, old);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    char seen[64] = {};
    EXPECT_EQ(pread(reader, seen, sizeof seen, 0), static_cast<ssize_t>(strlen(Planted)));
    EXPECT_STREQ(seen, Planted);
    close(reader);
    ExpectAll(a, 'A');
    DisposeSwapArray(a, true);
    EXPECT_FALSE(HostFileExists(SwapPath()));
}

TEST_F(SwapFileTest, WhatIsNotTheUsersOwnFileIsLeftAloneAndTheArrayHasNoName) {
    const std::string victim = world.Path("victim.txt");
    const struct {
        const char* name;
        bool needsRoot;
        void (*plant)(const std::string& swap, const std::string& victim);
    } cases[] = {
        {"a symlink", false, [](const std::string& swap, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), swap.c_str()), 0); }},
        {"a dangling symlink", false, [](const std::string& swap, const std::string&) { ASSERT_EQ(symlink("/nonexistent/x", swap.c_str()), 0); }},
        {"a FIFO", false, [](const std::string& swap, const std::string&) { ASSERT_EQ(mkfifo(swap.c_str(), 0666), 0); }},
        {"another user's file", true, [](const std::string& swap, const std::string&) {
             WriteFileBytes(swap, Planted);
             chmod(swap.c_str(), 0666);
             ASSERT_EQ(chown(swap.c_str(), OtherUser, OtherUser), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) continue;   // chown needs root; the root run covers it
        fs::remove(SwapPath());
        WriteFileBytes(victim, Planted);
        c.plant(SwapPath(), victim);
        const struct stat before = LStat(SwapPath());
        const size_t entries = EntriesIn(world.Work());
        Create(a);
        Fill(a, 'A');
        ExpectAll(a, 'A');
        EXPECT_EQ(EntriesIn(world.Work()), entries) << "the swap file has no name";
        DisposeSwapArray(a, true);
        const struct stat after = LStat(SwapPath());
        EXPECT_EQ(after.st_ino, before.st_ino) << "still there, untouched";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(ReadFileBytes(victim), Planted);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(ReadFileBytes(SwapPath()), Planted);
        }
    }
}

TEST_F(SwapFileTest, ANameThatNoLongerRefersToTheSwapFileIsNotErased) {
    Create(a);
    Fill(a, 'A');
    fs::rename(SwapPath(), world.Work() + "/moved.swp");
    WriteFileBytes(SwapPath(), Planted);
    DisposeSwapArray(a, true);
    EXPECT_EQ(ReadFileBytes(SwapPath()), Planted);
}

// The swap file holds the pages that left memory, element by element in its place.
TEST_F(SwapFileTest, PagedOutElementsLieInTheSwapFileInTheirPlace) {
    Create(a);
    Fill(a, 'A');
    const std::string swapped = ReadFileBytes(SwapPath());
    EXPECT_GE(swapped.size(), (Elements - 16) * 256u);
    for (uint32_t i : {0u, 100u, 300u}) {
        const Element e = Tagged('A', i);
        EXPECT_EQ(swapped.substr(i * 256, 256), std::string(e.begin(), e.end())) << "element " << i;
    }
}

TEST_F(SwapFileTest, LostSwapPagesAreReported) {
    Create(a);   // four pages of 4 elements in memory
    Fill(a, 'A');
    ASSERT_EQ(TakeArrayError(), 0);
    // Reading the first 16 elements brings pages 0..3 back, clean; the file then loses every
    // page.
    Element got{};
    for (uint32_t i = 0; i < 16; ++i) GetElement(a, i, 0, got.data());
    fs::resize_file(SwapPath(), 0);
    GetElement(a, 5, 0, got.data());   // in memory: no file access
    EXPECT_EQ(TakeArrayError(), 0);
    EXPECT_EQ(got, Tagged('A', 5));
    GetElement(a, 50, 0, got.data());
    EXPECT_EQ(TakeArrayError(), ErrReadPastEnd);
}

}  // namespace
