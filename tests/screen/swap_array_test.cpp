// The disk-backed array: elements survive paging within a small budget, the swap file holds
// the pages that left memory, and failures come back through TakeArrayError.
#include "tests/support/support.h"
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <numeric>
#include <random>

namespace {

using Element = std::array<uint8_t, 256>;

// Element i: its number in the first four bytes, then a pattern that depends on it.
Element Numbered(uint32_t i) {
    // The pattern alone repeats every 256 elements, since i * 7 + k is cut to a byte. The number
    // in front tells those apart: element 300 begins with 44 and 1, because 300 = 256 + 44. Three
    // bytes of the number are kept, enough for every index used here.
    Element e{};
    for (size_t k = 0; k < e.size(); ++k) e[k] = static_cast<uint8_t>(i * 7 + k);
    e[0] = static_cast<uint8_t>(i);
    e[1] = static_cast<uint8_t>(i >> 8);
    e[2] = static_cast<uint8_t>(i >> 16);
    e[3] = 0xA5;
    return e;
}

class SwapArrayTest : public testing::Test {
protected:
    // The array error is shared by all tests and stays until it is read. Reading it here drops
    // what an earlier test may have left.
    void SetUp() override { TakeArrayError(); }
    void TearDown() override {
        // Disposing a null array is itself an error, hence the check. It runs here because the
        // temporary world still exists during TearDown.
        if (a) DisposeSwapArray(a, true);
        // The budget is global, so a test that lowered it would otherwise change the paging of the
        // next ones.
        SetSwapBudget(DefaultSwapBudget);
        TakeArrayError();
    }
    std::string SwapHostPath() const { return world.Work() + "/T.SWP"; }

    TempWorld world;
    // Null whenever no array is open: creation that fails leaves it so, and DisposeSwapArray sets
    // it back.
    SwapArray a = nullptr;
};

}  // namespace

TEST_F(SwapArrayTest, ElementsSurvivePagingWithinATinyBudget) {
    SetSwapBudget(16 << 10);   // four pages of 16 elements in memory
    CreateSwapArray(a, 64000, 1, 256, "T.SWP", SwapBudget());
    ASSERT_EQ(TakeArrayError(), 0);
    ASSERT_NE(a, nullptr);
    constexpr uint32_t count = 3000;
    for (uint32_t i = 0; i < count; ++i) PutElement(a, i, 0, Numbered(i).data());
    ASSERT_EQ(TakeArrayError(), 0);

    // Only the budget stays in memory: the swap file holds the rest.
    EXPECT_GE(std::filesystem::file_size(SwapHostPath()), (count - 64) * 256u);

    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::mt19937 random(7);
    // A shuffled order makes neighbouring reads fall on different pages, so pages are replaced far
    // more often than in a run from first to last.
    std::shuffle(order.begin(), order.end(), random);
    for (const auto& pass : {order, std::vector<uint32_t>(order.rbegin(), order.rend())}) {
        for (uint32_t i : pass) {
            Element got{};
            GetElement(a, i, 0, got.data());
            ASSERT_EQ(got, Numbered(i)) << "element " << i;
        }
    }
    // Rewritten elements come back rewritten after their pages went out and in again.
    for (uint32_t i = 0; i < count; i += 37) PutElement(a, i, 0, Numbered(i + 1).data());
    for (uint32_t i : order) {
        Element got{};
        GetElement(a, i, 0, got.data());
        ASSERT_EQ(got, Numbered(i % 37 == 0 ? i + 1 : i)) << "element " << i;
    }
    EXPECT_EQ(TakeArrayError(), 0);
}

TEST_F(SwapArrayTest, RowsAndColumnsAddressTheirOwnElements) {
    // The 300 elements take 12 pages and only 4 fit, so most are read back from the file. The
    // values r * 3 + c are cut to a byte and repeat after 256 elements.
    CreateSwapArray(a, 100, 3, 10, "T.SWP", 1000);   // pages of 25 elements, 4 in memory
    ASSERT_EQ(TakeArrayError(), 0);
    for (uint32_t r = 0; r < 100; ++r)
        for (uint32_t c = 0; c < 3; ++c) {
            std::array<uint8_t, 10> e{};
            e.fill(static_cast<uint8_t>(r * 3 + c));
            PutElement(a, r, c, e.data());
        }
    // r is unsigned, so the test comes before the decrement. The body runs for 99 down to 0, and
    // the loop ends without comparing against a negative number.
    for (uint32_t r = 100; r-- > 0;)
        for (uint32_t c = 0; c < 3; ++c) {
            std::array<uint8_t, 10> e{};
            GetElement(a, r, c, e.data());
            ASSERT_EQ(e[0], static_cast<uint8_t>(r * 3 + c));
            // Checking the last byte besides the first shows that all ten bytes were moved, not
            // just the start.
            ASSERT_EQ(e[9], static_cast<uint8_t>(r * 3 + c));
        }
    EXPECT_EQ(TakeArrayError(), 0);
}

TEST_F(SwapArrayTest, UnwrittenElementsReadAsZeros) {
    SetSwapBudget(4096);
    CreateSwapArray(a, 1000, 1, 256, "T.SWP", SwapBudget());
    // Writing the last element first leaves everything before it unwritten, and element 3 is then
    // read from that gap.
    PutElement(a, 999, 0, Numbered(999).data());
    Element got;
    // The buffer starts with a value other than zero, so a read that did nothing could not pass
    // for zeros.
    got.fill(0xEE);
    GetElement(a, 3, 0, got.data());
    EXPECT_EQ(got, Element{});
    GetElement(a, 999, 0, got.data());
    EXPECT_EQ(got, Numbered(999));
    EXPECT_EQ(TakeArrayError(), 0);
}

TEST_F(SwapArrayTest, DisposeErasesOrKeepsTheSwapFile) {
    for (bool erase : {true, false}) {
        SCOPED_TRACE(erase);
        CreateSwapArray(a, 10, 1, 256, "T.SWP", SwapBudget());
        // The file exists as soon as the array is created, before any element is put.
        ASSERT_TRUE(HostFileExists(SwapHostPath()));
        DisposeSwapArray(a, erase);
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(TakeArrayError(), 0);
        // The file must be gone in the first round and remain in the second.
        EXPECT_EQ(HostFileExists(SwapHostPath()), !erase);
    }
}

TEST_F(SwapArrayTest, CreationReplacesAnOldFileOfThatName) {
    WriteFileBytes(SwapHostPath(), std::string(100000, 'x'));
    CreateSwapArray(a, 10, 1, 256, "t.swp", SwapBudget());
    ASSERT_EQ(TakeArrayError(), 0);
    // The small-letter name reached the same file. Size 0 shows that the old 100000 bytes are gone
    // and that creation itself writes no pages.
    EXPECT_EQ(std::filesystem::file_size(SwapHostPath()), 0u);
}

namespace {

// Each row pairs a swap file name with the DOS error expected for it. BUSY fails only because the
// test first makes a directory of that name.
const struct {
    const char* name;
    const char* swapFile;
    int error;
} badFiles[] = {
    {"a missing directory", "NODIR\\T.SWP", DosPathNotFound},
    {"a directory of that name", "BUSY", DosAccessDenied},
    {"an unmapped drive", "Q:\\T.SWP", DosPathNotFound},
};

}  // namespace

TEST_F(SwapArrayTest, SwapFileThatCannotBeCreatedIsReported) {
    MakeDirs(world.Work() + "/BUSY");
    for (const auto& c : badFiles) {
        SCOPED_TRACE(c.name);
        CreateSwapArray(a, 10, 1, 256, c.swapFile, SwapBudget());
        // A failed creation leaves no array, so the next round can start without a dispose.
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(TakeArrayError(), c.error);
        EXPECT_EQ(TakeArrayError(), 0) << "reading clears the error";
    }
}

TEST_F(SwapArrayTest, MisuseIsReportedNotFatal) {
    Element e = Numbered(5);
    SwapArray none = nullptr;
    GetElement(none, 0, 0, e.data());
    // Each error is read before the next call. Otherwise one left over could make the following
    // check pass.
    EXPECT_NE(TakeArrayError(), 0);
    PutElement(none, 0, 0, e.data());
    EXPECT_NE(TakeArrayError(), 0);
    DisposeSwapArray(none, true);
    EXPECT_NE(TakeArrayError(), 0);

    CreateSwapArray(a, 10, 2, 256, "T.SWP", SwapBudget());
    ASSERT_EQ(TakeArrayError(), 0);
    // Rows run from 0 to 9 and columns from 0 to 1, so row 10 here and column 2 below are each the
    // first index outside.
    GetElement(a, 10, 0, e.data());
    EXPECT_EQ(TakeArrayError(), ErrRangeCheck);
    PutElement(a, 0, 2, e.data());
    EXPECT_EQ(TakeArrayError(), ErrRangeCheck);
    EXPECT_EQ(e, Numbered(5)) << "a refused read leaves the buffer alone";
}
