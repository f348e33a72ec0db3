// mikconv's conversions: inputs in every encoding with the exact MIK bytes they give, the place
// and reason of every failure, each printable MIK byte out and back, a report and protocol that
// listcheck wrote, and spreadsheet exports made listcheck's list.
#include "check/check.h"
#include "convert/convert.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Checks conversion to and from MIK with tables of inputs and exact expected bytes, and then the
// making of a list from spreadsheet exports. The functions return a Conversion: on success its
// bytes and, for lists, its notes; on failure a place and a reason, with empty bytes. Round trips
// feed the output of MikToText back into TextToMik and compare it with the start, so the two
// directions check one another. An empty encoding, named here, asks the converter to find the
// input's encoding itself.
constexpr std::optional<Encoding> Detect = std::nullopt;

// UTF-8 as UTF-16 little-endian after its byte order mark, as Excel saves "Unicode text".
std::string Utf16Le(std::string_view utf8) {
    // The mark is U+FEFF with its low byte first, which tells the reader the byte order.
    std::string out = "\xFF\xFE";
    const auto unit = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (size_t i = 0; i < utf8.size();) {
        // The result's validity is not looked at, so the argument has to be valid UTF-8.
        const Utf8Character c = DecodeUtf8(utf8.substr(i));
        i += c.length;
        if (c.character < 0x10000) {
            unit(c.character);
        } else {
            // Characters past U+FFFF take two units. For U+1F600 the remainder is 0xF600: its
            // upper bits give 0xD83D, its lower ten bits 0xDE00.
            unit(0xD800 + ((c.character - 0x10000) >> 10));
            unit(0xDC00 + ((c.character - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// Text for assertion messages, so that a conversion that fails unexpectedly says where and why.
std::string Where(const Conversion& c) {
    return "line " + std::to_string(c.failure.at.line) + ", column " + std::to_string(c.failure.at.column) + ": " +
           c.failure.reason;
}

// ---------------------------------------------------------------------------------------------
// To MIK
// ---------------------------------------------------------------------------------------------

const struct {
    const char* name;
    // Inputs holding zero bytes carry the s suffix; as plain literals they would end at the first
    // zero.
    std::string input;
    // When empty, a byte order mark decides first, then whether the bytes are valid UTF-8, and
    // Windows-1251 is the fallback. A named encoding overrides this: C3 A0 is valid UTF-8 but,
    // read as Windows-1251, gives Г and a no-break space, 83 FF in MIK.
    std::optional<Encoding> from;
    // LF, CR and CR LF all become CR LF, and a last line without an end gets one, but empty input
    // stays empty. CP866 agrees with MIK up to п and differs from р on: р is E0 there and B0 in
    // MIK.
    std::string mik;
} toMik[] = {
    {"UTF-8 with LF, the last line without one", "Петров\nИван", Detect, "\x8F\xA5\xB2\xB0\xAE\xA2\r\n\x88\xA2\xA0\xAD\r\n"},
    {"UTF-8 with its byte order mark, CR LF", "\xEF\xBB\xBFЕГН\r\n", Detect, "\x85\x83\x8D\r\n"},
    {"Windows-1251 when it is no UTF-8", "\xCF\xE5\xF2\xF0\xEE\xE2\r\n", Detect, "\x8F\xA5\xB2\xB0\xAE\xA2\r\n"},
    {"UTF-16 little-endian after its mark", "\xFF\xFE\x1F\x04\x0D\x00\x0A\x00"s, Detect, "\x8F\r\n"},
    {"UTF-16 big-endian after its mark", "\xFE\xFF\x04\x1F\x00\x0D"s, Detect, "\x8F\r\n"},
    {"UTF-16 without a mark when named: little-endian", "\x1F\x04"s, Encoding::Utf16, "\x8F\r\n"},
    {"CP866 when named", "\x8F\xA5\xE2\xE0\xAE\xA2", Encoding::Cp866, "\x8F\xA5\xB2\xB0\xAE\xA2\r\n"},
    {"CP866's box drawing to MIK's", "\xC9\xCD\xBB", Encoding::Cp866, "\xC9\xCD\xD7\r\n"},
    {"Windows-1251 when named, though it is valid UTF-8", "\xC3\xA0", Encoding::Cp1251, "\x83\xFF\r\n"},
    {"the same bytes found to be UTF-8", "\xD0\x9F", Detect, "\x8F\r\n"},
    {"a lone CR ends a line", "a\rb\r", Detect, "a\r\nb\r\n"},
    {"empty lines stay, every line end once", "a\n\nb\r\n\r\nc", Detect, "a\r\n\r\nb\r\n\r\nc\r\n"},
    {"box drawing and signs to MIK's own", "╔═╗ №±", Detect, "\xC9\xCD\xD7 \xD5\xF1\r\n"},
    {"control bytes as they are", "a\tb\x1A\x7F"s, Detect, "a\tb\x1A\x7F\r\n"s},
    {"nothing gives nothing", "", Detect, ""},
    {"a byte order mark alone gives nothing", "\xEF\xBB\xBF", Detect, ""},
};

TEST(TextToMik, EveryEncodingGivesTheseBytes) {
    for (const auto& c : toMik) {
        SCOPED_TRACE(c.name);
        const Conversion result = TextToMik(c.input, c.from);
        // ASSERT leaves the whole test, so cases after a failed one are not run; the EXPECT checks
        // below let the loop go on.
        ASSERT_TRUE(result.ok) << Where(result);
        EXPECT_EQ(result.bytes, c.mik);
        // Notes report changes made to list rows; a plain text conversion has none.
        EXPECT_TRUE(result.notes.empty());
    }
}

const struct {
    const char* name;
    std::string input;
    // Naming the encoding changes the outcome: "ab" and C8 fail as UTF-8, while detection would
    // fall back to Windows-1251 and read the last byte as И.
    std::optional<Encoding> from;
    // Both count from 1, and columns count characters. In "Иван €" the sign is at column 6
    // although nine bytes come before it, and a surrogate pair is one column.
    int line, column;
    // The character is quoted with its code, except a control character, which gets the code
    // alone. Undecodable input is described by its byte or unit instead.
    const char* reason;
} toMikFailures[] = {
    {"a character MIK lacks", "ab\ncd€", Detect, 2, 3, "'€' (U+20AC) is not in MIK"},
    {"columns count characters, not bytes", "Иван €", Detect, 1, 6, "'€' (U+20AC) is not in MIK"},
    {"CR LF ends one line", "a\r\nb\r\n€", Detect, 3, 1, "'€' (U+20AC) is not in MIK"},
    {"a lone CR ends a line", "a\rb€", Detect, 2, 2, "'€' (U+20AC) is not in MIK"},
    {"a character past U+FFFF in UTF-16 is one column", Utf16Le("a😀"), Detect, 1, 2, "'😀' (U+1F600) is not in MIK"},
    {"a control character is named by its code", "x\xC2\x85", Detect, 1, 2, "U+0085 is not in MIK"},
    {"Windows-1251's typographic quotes", "\x84\xCF\x93", Detect, 1, 1, "'„' (U+201E) is not in MIK"},
    {"no UTF-8 where it was named", "ab\xC8", Encoding::Utf8, 1, 3, "not UTF-8: byte 0xC8"},
    {"the byte Windows-1251 leaves undefined", "ok\x98", Detect, 1, 3, "byte 0x98 is no Windows-1251 character"},
    {"UTF-16 of an odd length", "\xFF\xFE" "a\0b"s, Detect, 1, 2, "not UTF-16: an odd byte at the end"},
    {"a lone surrogate", "\xFF\xFE\x00\xD8" "a\0"s, Detect, 1, 1, "not UTF-16: a lone surrogate 0xD800"},
};

TEST(TextToMik, AFailureNamesLineAndColumnAndGivesNothing) {
    for (const auto& c : toMikFailures) {
        SCOPED_TRACE(c.name);
        const Conversion result = TextToMik(c.input, c.from);
        EXPECT_FALSE(result.ok);
        // The inner parentheses keep the macro from splitting its arguments at the comma between
        // the braces.
        EXPECT_EQ(result.failure.at, (TextPlace{c.line, c.column}));
        EXPECT_EQ(result.failure.reason, c.reason);
        // Text converted before the failure is dropped too, so a caller cannot write half a file.
        EXPECT_EQ(result.bytes, "");
    }
}

// ---------------------------------------------------------------------------------------------
// From MIK
// ---------------------------------------------------------------------------------------------

TEST(MikToText, EveryPrintableByteToUtf8AndBackByteForByte) {
    std::string mik;
    // The counter is an int because a char could not reach 0x100 to end the loop. 0x7F is left out
    // as a control character.
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7F) mik += static_cast<char>(b);
    // TextToMik ends the last line with CR LF, so the sample must have one already or the way back
    // would add two bytes.
    mik += "\r\n";
    const Conversion utf8 = MikToText(mik, Encoding::Utf8);
    ASSERT_TRUE(utf8.ok);
    size_t characters = 0;
    // The index moves by the length of each character, while the loop header counts characters.
    // 223 printable bytes and the line end must give 225.
    for (size_t i = 0; i < utf8.bytes.size(); ++characters) {
        const Utf8Character c = DecodeUtf8(std::string_view(utf8.bytes).substr(i));
        ASSERT_TRUE(c.valid) << "at byte " << i;
        i += c.length;
    }
    EXPECT_EQ(characters, mik.size()) << "a character for every byte";
    const Conversion back = TextToMik(utf8.bytes, Detect);
    ASSERT_TRUE(back.ok) << Where(back);
    // Equality also proves the table one to one: if two MIK bytes gave the same character, one of
    // them could not come back.
    EXPECT_EQ(back.bytes, mik);
}

const struct {
    const char* name;
    std::string mik;
    // Bytes below 0x80 pass unchanged, and so do line ends: a lone CR or LF is not made CR LF,
    // unlike in the other direction. 0xFF becomes the no-break space.
    std::string utf8;
} fromMik[] = {
    {"the Cyrillic letters", "\x80\x9F\xA0\xBF", "АЯая"},
    {"the box-drawing set", "\xC0\xC9\xCD\xD7\xDF", "└╔═╗▀"},
    {"signs and Greek", "\xD5\xE0\xEA\xF8\xFF", "№αΩ°\u00A0"},
    {"control bytes, 0x7F and line ends as they are", "\x01" "a\rb\n\x1A\x7F\r\n", "\x01" "a\rb\n\x1A\x7F\r\n"},
};

TEST(MikToText, OnlyTheHighBytesChange) {
    for (const auto& c : fromMik) {
        SCOPED_TRACE(c.name);
        const Conversion result = MikToText(c.mik, Encoding::Utf8);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.bytes, c.utf8);
    }
}

TEST(MikToText, Windows1251HoldsTheLettersAndSomeSigns) {
    std::string mik, cp1251;
    // The 64 letters from А to я are in the same order in both encodings, 0x40 apart: А is 80 in
    // MIK and C0 in Windows-1251, я is BF and FF.
    for (int k = 0; k < 64; ++k) {
        mik += static_cast<char>(0x80 + k);
        cp1251 += static_cast<char>(0xC0 + k);
    }
    mik += "\xD5\xD6\xE6\xF1\xF8\xFA\xFF\r\n";       // № § µ ± ° · and the no-break space
    // The same signs in the same order as in the MIK string above, so № pairs D5 with B9.
    cp1251 += "\xB9\xA7\xB5\xB1\xB0\xB7\xA0\r\n";
    const Conversion result = MikToText(mik, Encoding::Cp1251);
    ASSERT_TRUE(result.ok) << Where(result);
    EXPECT_EQ(result.bytes, cp1251);
    // The encoding is named so that the way back does not depend on detection.
    const Conversion back = TextToMik(result.bytes, Encoding::Cp1251);
    ASSERT_TRUE(back.ok) << Where(back);
    EXPECT_EQ(back.bytes, mik);
}

TEST(MikToText, ABoxLineWindows1251LacksIsNamedWithItsPlace) {
    const struct {
        const char* name;
        std::string mik;
        int line, column;
    } cases[] = {
        {"after CR LF", "ab\r\n\xC9", 2, 1},
        {"after a lone LF", "a\nb\xC9", 2, 2},
        {"after a lone CR", "a\rb\xC9", 2, 2},
        {"after a CR LF pair and a lone CR", "\r\n\rxy\xCD", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Conversion result = MikToText(c.mik, Encoding::Cp1251);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure.at, (TextPlace{c.line, c.column}));
        EXPECT_EQ(result.bytes, "");
    }
    // The reason names the target encoding, since the character itself is valid MIK.
    EXPECT_EQ(MikToText("\xC9", Encoding::Cp1251).failure.reason, "'╔' (U+2554) is not in Windows-1251");
}

TEST(ShownAsUtf8, AConsoleIsGivenTheCharactersOfWhatWasWritten) {
    // The encoding given is that of the bytes passed in; the result is UTF-8 whatever it was, and
    // UTF-8 input comes back unchanged.
    EXPECT_EQ(ShownAsUtf8("\x8F\xD5\r\n", Encoding::Mik), "П№\r\n");
    EXPECT_EQ(ShownAsUtf8("\xCF\xB9\r\n", Encoding::Cp1251), "П№\r\n");
    EXPECT_EQ(ShownAsUtf8("П№", Encoding::Utf8), "П№");
}

// A report and a protocol as listcheck writes them, to UTF-8 and Windows-1251 and back.
class RealReport : public RegisterTest {};

TEST_F(RealReport, ConvertedAndBackIsTheSame) {
    // The list must be in place before the run, and the protocol is read back from the same
    // directory.
    WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), TwoPersonsList());
    ScriptedConsole console("<Enter><Enter><Esc>");
    ASSERT_EQ(RunInProcess([] { RunListCheck(); }).exitCode, 0);
    const std::string report = ReadFileBytes("tavrilon.txt");
    const std::string protocol = ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt"));
    // Fixes the report's bytes first, so that a difference further down points to the conversion
    // and not to the run.
    ASSERT_EQ(report, FirstPersonHits());

    const Conversion reportText = MikToText(report, Encoding::Utf8);
    EXPECT_EQ(reportText.bytes, "ПЕТРОВА МАРИЯ          7001011234 преписка F001  \r\n"
                                "ИВАНОВ ИВАН            7001011234 молба за НА N001  \r\n");
    const Conversion protocolText = MikToText(protocol, Encoding::Utf8);
    EXPECT_EQ(protocolText.bytes, "7001011234ПЕТРОВА МАРИЯ\r\n"
                                  "1111111111НЯМА ТАКЪВ" + std::string(40, ' ') + "липсват данни\r\n");
    // Two files in two encodings make four round trips. Both files end their lines with CR LF
    // already, so the conversion to MIK has nothing to add.
    for (const std::string* mik : {&report, &protocol}) {
        for (Encoding encoding : {Encoding::Utf8, Encoding::Cp1251}) {
            SCOPED_TRACE(encoding == Encoding::Utf8 ? "UTF-8" : "Windows-1251");
            const Conversion there = MikToText(*mik, encoding);
            ASSERT_TRUE(there.ok) << Where(there);
            const Conversion back = TextToMik(there.bytes, encoding);
            ASSERT_TRUE(back.ok) << Where(back);
            EXPECT_EQ(back.bytes, *mik);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Spreadsheet exports to listcheck's list
// ---------------------------------------------------------------------------------------------

const std::string Name50(50, 'N');
// Objects in one file are initialised in the order of their definition, so this has to follow
// Name50, and both have to come before the table that uses them.
const std::string Name51 = Name50 + "X";

const struct {
    const char* name;
    // The separator is the first semicolon, comma or tab outside quotes on the first line, and it
    // holds for the whole input: in "ЕГН;Име, фамилия" the semicolon wins and later commas belong
    // to names. The first line counts as headings when at least one cell is a known heading;
    // otherwise it is data, with the EGN in column 1 and the name in column 2.
    std::string input;
    std::optional<Encoding> from;
    // Expected lines in input order. A line end inside a quoted field becomes a blank, doubled
    // quotes become one, and blanks around a value go. Rows that are empty, or have no EGN, give
    // no line.
    std::string list;
    std::vector<ListNote> notes;
} lists[] = {
    {"headed ЕГН and Име, separated by ';'", "ЕГН;Име\n7001011234;Петрова Мария\n", Detect,
     ListLine("7001011234", "Петрова Мария"), {}},
    {"headed in another order, in small letters, separated by ','", "име,бележка,егн\r\nПетрова Мария,нова,7001011234\r\n",
     Detect, ListLine("7001011234", "Петрова Мария"), {}},
    {"headed in Latin, tab-separated, the last line without a line end", "Name\tEGN\nПетрова Мария\t7001011234", Detect,
     ListLine("7001011234", "Петрова Мария"), {}},
    {"without headings the first two columns, more columns ignored",
     "7001011234;Петрова Мария;x\n1111111111;Няма Такъв\n", Detect,
     ListLine("7001011234", "Петрова Мария") + ListLine("1111111111", "Няма Такъв"), {}},
    {"quoted: a separator, doubled quotes and a line end inside a field",
     "ЕГН;Име\n7001011234;\"Петрова; \"\"Мими\"\"\nМария\"\n801011234;Иван\n", Detect,
     ListLine("7001011234", "Петрова; \"Мими\" Мария") + ListLine("0801011234", "Иван"),
     {{4, "EGN 801011234 has 9 digits: padded with zeros to 0801011234"}}},
    {"the separator is the first of them on the first line", "ЕГН;Име, фамилия\n7001011234;Петрова, Мария\n", Detect,
     ListLine("7001011234", "Петрова, Мария"), {{1, "no column is headed Име or Name: the name is taken from column 2"}}},
    {"a separator in quotes on the first line does not count", "\"Име, фамилия\";ЕГН\n\"Петрова, Мария\";7001011234\n",
     Detect, ListLine("7001011234", "Петрова, Мария"),
     {{1, "no column is headed Име or Name: the name is taken from column 1"}}},
    {"only the name headed: the EGN from the first other column", "Номер;Име\n7001011234;А\n", Detect,
     ListLine("7001011234", "А"), {{1, "no column is headed ЕГН or EGN: the EGN is taken from column 1"}}},
    {"EGNs that lost their leading zeros get them back, too short ones are named",
     "ЕГН;Име\n142011234;А\n1234567;Б\n123456;В\n", Detect,
     ListLine("0142011234", "А") + ListLine("0001234567", "Б") + ListLine("123456", "В"),
     {{2, "EGN 142011234 has 9 digits: padded with zeros to 0142011234"},
      {3, "EGN 1234567 has 7 digits: padded with zeros to 0001234567"},
      {4, "EGN 123456 has only 6 digits"}}},
    {"an EGN not all digits is written as it is, a long one cut", "7001О11234;А\n70010112345;Б\n1.4E+08;В\n", Detect,
     ListLine("7001О11234", "А") + ListLine("7001011234", "Б") + ListLine("1.4E+08", "В"),
     {{1, "EGN 7001О11234 is not all digits"},
      {2, "EGN 70010112345 is longer than 10 characters: cut to 7001011234"},
      {3, "EGN 1.4E+08 is not all digits"}}},
    {"a name of 51 characters is cut to 50, one of 50 is not",
     "1111111111;" + Name50 + "\n2222222222;" + Name51 + "\n3333333333;" + std::string(49, 'M') + " Y\n", Detect,
     ListLine("1111111111", Name50) + ListLine("2222222222", Name50) + ListLine("3333333333", std::string(49, 'M')),
     {{2, "the name has 51 characters: cut to 50"}, {3, "the name has 51 characters: cut to 50"}}},
    {"empty rows are skipped and still counted", "ЕГН;Име\n\n;;\n  ;\t\n142011234;А\n", Detect, ListLine("0142011234", "А"),
     {{5, "EGN 142011234 has 9 digits: padded with zeros to 0142011234"}}},
    {"a row without an EGN is left out", "ЕГН;Име;Бележка\n;Петрова;\n;;нещо\n7001011234;А\n", Detect,
     ListLine("7001011234", "А"), {{2, "no EGN: left out"}, {3, "neither an EGN nor a name: left out"}}},
    {"blanks around values go, no-break spaces too", " 7001011234\u00A0; \tПетрова\u00A0Мария \n", Detect,
     ListLine("7001011234", "Петрова Мария"), {}},
    {"a row of one field has no name", "ЕГН;Име\n7001011234\n", Detect, ListLine("7001011234", ""), {}},
    {"no separator on the first line: one column", "7001011234\n8001011234\n", Detect,
     ListLine("7001011234", "") + ListLine("8001011234", ""), {}},
    {"Excel's Unicode text: UTF-16, tabs, CR LF", Utf16Le("ЕГН\tИме\r\n7001011234\tПетрова Мария\r\n"), Detect,
     ListLine("7001011234", "Петрова Мария"), {}},
    {"a Windows-1251 CSV", "\xC5\xC3\xCD;\xC8\xEC\xE5\r\n7001011234;\xCF\xE5\xF2\xF0\xEE\xE2\r\n", Detect,
     ListLine("7001011234", "Петров"), {}},
    {"CP866 when named", "7001011234;\x8F\xA5\xE2\xE0\xAE\xA2\n", Encoding::Cp866, ListLine("7001011234", "Петров"), {}},
    {"UTF-8 with a byte order mark before the heading", "\xEF\xBB\xBFЕГН;Име\n7001011234;А\n", Detect,
     ListLine("7001011234", "А"), {}},
    {"a character MIK lacks in a column not taken", "ЕГН;Име;Сума\n7001011234;А;5 €\n", Detect, ListLine("7001011234", "А"),
     {}},
    {"a heading row alone", "ЕГН;Име\r\n", Detect, "", {}},
    {"nothing", "", Detect, "", {}},
};

TEST(SpreadsheetToList, ExportsGiveTheseListsAndNotes) {
    for (const auto& c : lists) {
        SCOPED_TRACE(c.name);
        const Conversion result = SpreadsheetToList(c.input, c.from);
        ASSERT_TRUE(result.ok) << Where(result);
        EXPECT_EQ(result.bytes, c.list);
        // Compares the number, order, line and wording of the notes, so a superfluous note fails
        // as well as a missing one.
        EXPECT_EQ(result.notes, c.notes);
    }
}

TEST(SpreadsheetToList, AFailureNamesLineAndColumnAndGivesNothing) {
    const struct {
        const char* name;
        // The columns taken must fit into MIK; the table above shows that the same sign in a
        // column not taken does no harm.
        std::string input;
        // Places refer to the input as it was read, with separators and quotes counted. Ten
        // digits, a semicolon and M put ü at column 13. For an unclosed quote it is the opening
        // quote that is named, column 12, and not the end of the input where the lack shows.
        int line, column;
        const char* reason;
    } cases[] = {
        {"a character MIK lacks in a name", "ЕГН;Име\n7001011234;Müller\n", 2, 13, "'ü' (U+00FC) is not in MIK"},
        {"a character MIK lacks in an EGN", "ЕГН;Име\n142011234;А\n700101€234;Б\n", 3, 7, "'€' (U+20AC) is not in MIK"},
        {"its place inside a quoted field that runs over a line end", "1;\"а\nб€\"\n", 2, 2, "'€' (U+20AC) is not in MIK"},
        {"a quote that is never closed", "ЕГН;Име\n7001011234;\"Петрова\n", 2, 12,
         "the quote that opens this field is not closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Conversion result = SpreadsheetToList(c.input, Detect);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure.at, (TextPlace{c.line, c.column}));
        EXPECT_EQ(result.failure.reason, c.reason);
        EXPECT_EQ(result.bytes, "");
        // In the second case an earlier row had its EGN padded, which would give a note; a failure
        // drops that as well.
        EXPECT_TRUE(result.notes.empty());
    }
}

TEST(EncodingNamed, TakesTheFourNamesInAnyCase) {
    EXPECT_EQ(EncodingNamed("UTF-8"), Encoding::Utf8);
    EXPECT_EQ(EncodingNamed("cp1251"), Encoding::Cp1251);
    EXPECT_EQ(EncodingNamed("CP866"), Encoding::Cp866);
    EXPECT_EQ(EncodingNamed("Utf-16"), Encoding::Utf16);
    // An unknown name gives the same empty value that means detection to the converters, so a
    // caller has to check the result before passing it on.
    EXPECT_EQ(EncodingNamed("latin1"), std::nullopt);
    EXPECT_EQ(EncodingNamed("mik"), std::nullopt) << "MIK is what the modes are about, not an input's encoding";
}

}  // namespace
