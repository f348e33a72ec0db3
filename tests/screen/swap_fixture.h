// swap_fixture.h - what the swap file's tests share: arrays of 400 tagged elements of 256
// bytes in a 4 KiB budget, so that nearly all of them are paged out to BROWSER.SWP.
#pragma once

#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

using Element = std::array<uint8_t, 256>;
inline constexpr uint32_t Elements = 400;   // 100 KiB: with a 4 KiB budget nearly all are paged out
inline const char* const Planted = "somebody's bytes that must stay as they are";

inline Element Tagged(char tag, uint32_t i) {
    Element e{};
    e.fill(static_cast<uint8_t>(tag));
    e[0] = static_cast<uint8_t>(i);
    e[1] = static_cast<uint8_t>(i >> 8);
    return e;
}

inline void Fill(SwapArray a, char tag) {
    for (uint32_t i = 0; i < Elements; ++i) PutElement(a, i, 0, Tagged(tag, i).data());
}

// Every element read back, last to first, is the one this array stored.
inline void ExpectAll(SwapArray a, char tag) {
    for (uint32_t i = Elements; i-- > 0;) {
        Element got{};
        GetElement(a, i, 0, got.data());
        ASSERT_EQ(got, Tagged(tag, i)) << "element " << i << " of array " << tag;
    }
    EXPECT_EQ(TakeArrayError(), 0);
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
