// The string helpers, MIK's upper-casing and the skip-table search.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The tests compare the string helpers, the upper-casing and the two searches with tables of
// expected results. M turns UTF-8 literals into MIK bytes, so that one letter is one byte and
// widths and offsets can be counted in bytes. A search takes two steps: BuildSkipTable prepares a
// pattern, then FindPattern or FindPatternNoCase runs over a text with that table. Both return an
// offset from 0, or 0xFFFF when there is no match. A random test then checks both against
// std::string::find.
TEST(Strings, HelpersShapeTexts) {
    // The helpers run while this table is built, before the loop compares anything. Centring "abc"
    // in 10 leaves 7 blanks, 3 before and 4 after; the question of 27 characters in 80 leaves 53,
    // split 26 and 27. In "a\t\tb" with stops every 4, the first tab fills columns 1 to 3 and the
    // second 4 to 7, seven blanks in all. Forty tabs of 8 would make 320 characters and are cut to
    // 255.
    const struct { const char* name; std::string got, want; } cases[] = {
        {"centre: the odd blank goes after", CenterText("abc", 10), "   abc    "},
        {"centre: even room", CenterText("abcd", 10), "   abcd   "},
        {"centre: a text of the width is unchanged", CenterText("abcd", 4), "abcd"},
        {"centre: a longer text is unchanged", CenterText("abcdef", 4), "abcdef"},
        {"centre: the yes/no question in 80", CenterText(M("Има ли още за проверка? [Y]"), 80),
         std::string(26, ' ') + M("Има ли още за проверка? [Y]") + std::string(27, ' ')},
        {"pad right", PadRight("ab", 5), "ab   "},
        {"pad right never cuts", PadRight("abcdef", 3), "abcdef"},
        {"pad left", PadLeft("12", 5), "   12"},
        {"pad left never cuts", PadLeft("123456", 3), "123456"},
        {"trim blanks and control codes", TrimBlanks("\t  a b \x01\x1F "), "a b"},
        {"trim keeps code 33 and up", TrimBlanks("!x!"), "!x!"},
        {"trim of blanks alone is empty", TrimBlanks(" \r\n "), ""},
        {"trim keeps MIK letters", TrimBlanks(M(" Иван ")), M("Иван")},
        {"cut", Cut("abcdef", 3), "abc"},
        {"cut of a short text", Cut("ab", 3), "ab"},
        {"number", NumToStr(64000), "64000"},
        {"negative number", NumToStr(-42), "-42"},
        {"zero", NumToStr(0), "0"},
        {"tab at the start", ExpandTabs("\tx", 8), std::string(8, ' ') + "x"},
        {"tab after two characters", ExpandTabs("ab\tc", 8), "ab" + std::string(6, ' ') + "c"},
        {"tab right at a stop", ExpandTabs("abcdefgh\tc", 8), "abcdefgh" + std::string(8, ' ') + "c"},
        {"two tabs", ExpandTabs("a\t\tb", 4), "a" + std::string(7, ' ') + "b"},
        {"tabs expanded beyond 255 are cut", ExpandTabs(std::string(40, '\t') + "x", 8), std::string(255, ' ')},
        {"a long line without tabs is cut", ExpandTabs(std::string(300, 'a'), 8), std::string(255, 'a')},
        {"file name after a backslash", FileNamePart("C:\\DIR\\FILE.TXT"), "FILE.TXT"},
        {"file name after a slash", FileNamePart("/home/u/report.txt"), "report.txt"},
        {"file name after a drive", FileNamePart("C:FILE.TXT"), "FILE.TXT"},
        {"a bare file name", FileNamePart("TAVRILON.TXT"), "TAVRILON.TXT"},
        {"a directory name has no file part", FileNamePart("C:\\DIR\\"), ""},
        {"8.3: long directory and extension", ShortenPath("C:\\ABCDEFGHIJKL\\FILE.TEXT"), "C:\\ABCDEFGH\\FILE.TEX"},
        {"8.3: a short name stays", ShortenPath("tavrilon.txt"), "tavrilon.txt"},
        {"8.3: the drive keeps its file", ShortenPath("C:LONGFILENAME.TXT"), "C:LONGFILE.TXT"},
        {"8.3: the parent stays", ShortenPath("..\\LONGNAMEXX.TXT"), "..\\LONGNAME.TXT"},
        {"8.3: the last dot starts the extension", ShortenPath("a.b.cdef"), "a.b.cde"},
        {"8.3: a leading dot starts a name", ShortenPath("/home/u/.config/x"), "/home/u/.config/x"},
        {"8.3: separators are kept", ShortenPath("\\A\\\\B\\"), "\\A\\\\B\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// MIK's own folding; a Western code-page table would turn б into I and Б into Ъ.
TEST(Strings, UpCaseFoldsLatinAndMikCyrillicOnly) {
    const struct { const char* in; const char* out; } cases[] = {
        {"иван", "ИВАН"},
        {"б", "Б"},
        {"Б", "Б"},
        {"абвгдежзийклмнопрстуфхцчшщъьюя", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЬЮЯ"},
        {"abc xyz", "ABC XYZ"},
        {"ABC 019 ~{}", "ABC 019 ~{}"},
        {"╔═╗║╚╝─│", "╔═╗║╚╝─│"},
        {"Петров-Иванов", "ПЕТРОВ-ИВАНОВ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UpCaseText(M(c.in)), M(c.out));
    }
    // Every byte value is tried, so a change outside the two ranges shows up as well. MIK small
    // letters lie at 0xA0 to 0xBF, exactly 0x20 above their capitals: 0xA1 becomes 0x81. The
    // counter is an int because a uint8_t would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        const bool small = (b >= 'a' && b <= 'z') || (b >= 0xA0 && b <= 0xBF);
        EXPECT_EQ(UpCaseChar(byte), small ? b - 0x20 : b) << b;
    }
}

// Builds a new table for each call, so no shifts carry over from an earlier pattern.
uint16_t Exact(const std::string& text, const std::string& pattern) {
    SkipTable table;
    BuildSkipTable(pattern, table);
    return FindPattern(text, table);
}

// The pattern must already be in upper case, because only the text is folded during the search. A
// small-letter pattern finds nothing, as the first row of the table below shows with "bc".
uint16_t NoCase(const std::string& text, const std::string& pattern) {
    SkipTable table;
    BuildSkipTable(pattern, table);
    return FindPatternNoCase(text, table);
}

TEST(Search, FindsTheFirstOccurrence) {
    // Offsets are in bytes from 0. In "XBXXABXAB" the pattern "XAB" first fits at 3, and a search
    // that shifts too far would land on the later one at 6. In the last row 300 letters precede
    // the B and the pattern needs 260 of them, so the match starts at 40. That pattern has 261
    // bytes, a distance too large for one byte.
    const struct { const char* name; std::string text, pattern; uint16_t exact, noCase; } cases[] = {
        {"first of two", "abcabc", "bc", 1, 0xFFFF},   // no-case patterns come upper-cased
        {"first of two, upper case", "ABCABC", "BC", 1, 1},
        {"at the start", "ABCD", "AB", 0, 0},
        {"at the end", "XXXXABCD", "ABCD", 4, 4},
        {"whole text", "ABC", "ABC", 0, 0},
        {"no match", "ABC", "X", 0xFFFF, 0xFFFF},
        {"pattern longer than the text", "AB", "ABC", 0xFFFF, 0xFFFF},
        {"empty text", "", "A", 0xFFFF, 0xFFFF},
        {"overlapping start", "AAAABAAAAAB", "AAAAAB", 5, 5},
        {"a shift past a false last byte", "XBXXABXAB", "XAB", 3, 3},
        {"long pattern", "ZZ" + std::string(10, 'Q') + "WQ" + std::string(10, 'Q') + "W", std::string(10, 'Q') + "W", 2, 2},
        {"Cyrillic, case differs", M("петров Иван"), M("ИВАН"), 0xFFFF, 7},
        {"Cyrillic, same case", M("ПЕТРОВ ИВАН"), M("ИВАН"), 7, 7},
        {"one letter in either case", M("xбy"), M("Б"), 0xFFFF, 1},
        {"one capital letter", M("xБy"), M("Б"), 1, 1},
        {"two letters, small first", M("абв"), M("БВ"), 0xFFFF, 1},
        {"box characters do not fold", M("╔═╗"), M("═"), 1, 1},
        {"б does not match Ъ", M("Ъ"), M("Б"), 0xFFFF, 0xFFFF},
        {"a pattern longer than a skip byte", std::string(300, 'A') + "B", std::string(260, 'A') + "B", 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Exact(c.text, c.pattern), c.exact);
        EXPECT_EQ(NoCase(c.text, c.pattern), c.noCase);
    }
}

// The fast paths (short patterns, long ones, either case) against the plain definition on
// random lines over a small alphabet, so that near-misses are frequent.
TEST(Search, AgreesWithAPlainSearchOnRandomLines) {
    // The fixed seed gives the same lines in every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Six characters: a Latin and a Cyrillic letter in both cases, a blank, and a capital whose
    // small form never occurs.
    const std::string alphabet = M("aAбБ Я");
    const auto randomText = [&](size_t length) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomText(random() % 40);
        // A pattern has 1 to 6 characters and is never empty, while the text has 0 to 39 and may
        // be empty or shorter than the pattern.
        const std::string pattern = randomText(1 + random() % 6);
        const std::string upper = UpCaseText(pattern);
        // Upper-casing replaces byte for byte, so an offset in the folded text is also the offset
        // in the original.
        const size_t exact = text.find(pattern), folded = UpCaseText(text).find(upper);
        SCOPED_TRACE(testing::Message() << "text " << MikToUtf8(text) << " pattern " << MikToUtf8(pattern));
        // std::string reports a miss as npos, which has to be mapped to the 16-bit 0xFFFF. With
        // texts under 40 bytes no real offset can equal that value.
        EXPECT_EQ(Exact(text, pattern), exact == std::string::npos ? 0xFFFF : exact);
        EXPECT_EQ(NoCase(text, upper), folded == std::string::npos ? 0xFFFF : folded);
    }
}

// A shift is the distance from a byte's last place before the end to the end of the pattern. In
// "ABCA" the A at 0 gives 3, B gives 2 and C gives 1. A byte that does not occur, like Z, shifts
// by the whole length, 4. Counting the final A would make its shift 0, and a search could not move
// on.
TEST(Search, SkipTableShiftsByTheDistanceFromTheEnd) {
    SkipTable table;
    BuildSkipTable("ABCA", table);
    EXPECT_EQ(table.pattern, "ABCA");
    EXPECT_EQ(table.shift['A'], 3);   // the last byte itself does not count
    EXPECT_EQ(table.shift['B'], 2);
    EXPECT_EQ(table.shift['C'], 1);
    EXPECT_EQ(table.shift['Z'], 4);
}

}  // namespace
