// The swap file is a private copy of the lines paged out: what stands under its name decides
// whether it lies there (made anew, this user's only, locked) or has no name at all; two
// arrays of one name never share a file; and the name is erased only while it is this file's.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Element = std::array<uint8_t, 256>;
constexpr uint32_t Elements = 400;   // 100 KiB: with a 4 KiB budget nearly all are paged out
constexpr uid_t OtherUser = 65534;
const char* const Planted = "somebody's bytes that must stay as they are";

Element Tagged(char tag, uint32_t i) {
    Element e{};
    e.fill(static_cast<uint8_t>(tag));
    e[0] = static_cast<uint8_t>(i);
    e[1] = static_cast<uint8_t>(i >> 8);
    return e;
}

void Fill(SwapArray a, char tag) {
    for (uint32_t i = 0; i < Elements; ++i) PutElement(a, i, 0, Tagged(tag, i).data());
}

// Every element read back, last to first, is the one this array stored.
void ExpectAll(SwapArray a, char tag) {
    for (uint32_t i = Elements; i-- > 0;) {
        Element got{};
        GetElement(a, i, 0, got.data());
        ASSERT_EQ(got, Tagged(tag, i)) << "element " << i << " of array " << tag;
    }
    EXPECT_EQ(TakeArrayError(), 0);
}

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

class SwapFileTest : public testing::Test {
protected:
    void SetUp() override {
        TakeArrayError();
        SetSwapBudget(4096);
    }
    void TearDown() override {
        for (SwapArray* s : {&a, &b})
            if (*s) DisposeSwapArray(*s, true);
        SetSwapBudget(DefaultSwapBudget);
        TakeArrayError();
    }
    std::string SwapPath() const { return world.Work() + "/BROWSER.SWP"; }
    void Create(SwapArray& s) {
        CreateSwapArray(s, Elements, 1, 256, "BROWSER.SWP", SwapBudget());
        ASSERT_EQ(TakeArrayError(), 0);
        ASSERT_NE(s, nullptr);
    }

    TempWorld world;
    SwapArray a = nullptr, b = nullptr;
};

}  // namespace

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

TEST_F(SwapFileTest, ALongerNameSharingThe83FormIsNotTheSwapFile) {
    const std::string backup = world.Work() + "/BROWSER.SWP~";
    WriteFileBytes(backup, Planted);
    Create(a);
    EXPECT_TRUE(HostFileExists(SwapPath()));
    Fill(a, 'A');
    DisposeSwapArray(a, true);
    EXPECT_FALSE(HostFileExists(SwapPath()));
    EXPECT_EQ(ReadFileBytes(backup), Planted);
}

TEST_F(SwapFileTest, ADirectoryUnderTheNameIsAnError) {
    MakeDirs(SwapPath());
    CreateSwapArray(a, Elements, 1, 256, "BROWSER.SWP", SwapBudget());
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(TakeArrayError(), DosAccessDenied);
}

TEST_F(SwapFileTest, TwoArraysOfOneNameKeepTheirOwnElements) {
    Create(a);
    Fill(a, 'A');
    Create(b);   // the name is a's, locked: b pages through a file without a name
    Fill(b, 'B');
    ExpectAll(a, 'A');
    ExpectAll(b, 'B');
    Fill(a, 'C');   // a pages again while b's pages are out
    ExpectAll(b, 'B');
    ExpectAll(a, 'C');
    // a leaves: its name goes, b keeps its own elements.
    DisposeSwapArray(a, true);
    EXPECT_FALSE(HostFileExists(SwapPath()));
    ExpectAll(b, 'B');
    // A new array takes the free name; when b leaves, it erases no name of the other's.
    Create(a);
    const ino_t named = LStat(SwapPath()).st_ino;
    Fill(a, 'D');
    ExpectAll(b, 'B');
    DisposeSwapArray(b, true);
    EXPECT_EQ(LStat(SwapPath()).st_ino, named);
    ExpectAll(a, 'D');
}

TEST_F(SwapFileTest, ANameThatNoLongerRefersToTheSwapFileIsNotErased) {
    Create(a);
    Fill(a, 'A');
    fs::rename(SwapPath(), world.Work() + "/moved.swp");
    WriteFileBytes(SwapPath(), Planted);
    DisposeSwapArray(a, true);
    EXPECT_EQ(ReadFileBytes(SwapPath()), Planted);
}

TEST_F(SwapFileTest, EveryWayOutErasesTheSwapFileButTheOneThatKeepsIt) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept on purpose" : "a run-time error");
        ScriptedConsole console;
        Create(a);
        Fill(a, 'A');
        const ProgramEnded ended = RunInProcess([kept] {
            if (kept) KeepSwapFilesAtExit();
            RunError(ErrRangeCheck);
        });
        EXPECT_EQ(ended.exitCode, ErrRangeCheck);
        EXPECT_EQ(HostFileExists(SwapPath()), kept);
        DisposeSwapArray(a, false);
        fs::remove(SwapPath());
    }
}
