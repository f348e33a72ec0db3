// The swap file is a private copy of the lines paged out: a longer name sharing its 8.3 form
// or a directory under its name, two arrays of one name that never share a file, and every
// way out erasing it but the one that keeps it.
#include "tests/screen/swap_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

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
    Fill(a, 'D');
    ExpectAll(b, 'B');
    DisposeSwapArray(b, true);
    EXPECT_TRUE(HostFileExists(SwapPath()));
    ExpectAll(a, 'D');
    DisposeSwapArray(a, true);
    EXPECT_FALSE(HostFileExists(SwapPath())) << "the name was a's";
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
        DisposeSwapArray(a, false);   // as the process's end closes it
        EXPECT_EQ(HostFileExists(SwapPath()), kept);
        std::filesystem::remove(SwapPath());
    }
}

}  // namespace
