// A print on a queue: the viewer's MIK bytes made pages of Unicode lines, the pitch chosen by
// the widest line, and the text/plain document the Linux queue gets.
#include "platform/print_job.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pages = std::vector<std::vector<std::string>>;

// MIK bytes written out: the Cyrillic letters 0x80-0xBF, the box-drawing bytes and controls.
const std::string Box = "\xC9\xCD\xD7";        // ╔═╗ in MIK
const std::string Ivan = "\x88\xA2\xA0\xAD";    // Иван

const struct {
    const char* name;
    std::string mik;
    Pages pages;
} layouts[] = {
    {"one sheet: its lines, CR LF made line ends", "a\r\nb\r\n\x0C", {{"a", "b"}}},
    {"Cyrillic and box drawing by the MIK table", Ivan + " " + Box + "\r\n\x0C", {{"Иван ╔═╗"}}},
    {"control bytes as the screen's PC glyphs", std::string("\x01\x04\x07\x1F\x7F\r\n\x0C"), {{"☺♦•▼⌂"}}},
    {"an empty line is a line", "a\r\n\r\nb\r\n\x0C", {{"a", "", "b"}}},
    {"each form feed ends a page, the last adds none", "a\r\n\x0C" "b\r\n\x0C", {{"a"}, {"b"}}},
    {"a print cut short keeps its last lines", "a\r\n\x0C" "b\r\n", {{"a"}, {"b"}}},
    {"a lone LF ends a line too", "a\nb\r\n\x0C", {{"a", "b"}}},
    {"a CR inside a line stays a carriage return", "a\rb\r\n\x0C", {{"a\rb"}}},
    {"nothing printed is no page", "", {}},
};

TEST(PrintJobLayout, PagesOfUnicodeLines) {
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.name);
        const PrintJob job = LayOutPrintJob(c.mik, "T");
        EXPECT_EQ(job.pages, c.pages);
        EXPECT_EQ(job.title, "T");
    }
}

// 7.5 inches at 10..20 characters to the inch: 75 characters at 10, 150 at 20.
const struct {
    size_t widest;
    int cpi;
} pitches[] = {{0, 10}, {75, 10}, {76, 11}, {82, 11}, {83, 12}, {149, 20}, {150, 20}, {255, 20}};

TEST(PrintJobLayout, PitchIsTheNarrowestThatFitsTheWidestLine) {
    for (const auto& c : pitches) {
        SCOPED_TRACE(c.widest);
        EXPECT_EQ(PitchForWidth(c.widest), c.cpi);
        // Counted in characters, not bytes of UTF-8: a line of Cyrillic letters.
        std::string line;
        for (size_t k = 0; k < c.widest; ++k) line += '\x80';
        const PrintJob job = LayOutPrintJob("ab\r\n" + line + "\r\n\x0C", "");
        EXPECT_EQ(job.widestLine, std::max<size_t>(c.widest, 2));
        EXPECT_EQ(job.charactersPerInch, PitchForWidth(std::max<size_t>(c.widest, 2)));
    }
}

TEST(PrintJobLayout, PlainTextHasLinesEndedByLfAndPagesByFormFeeds) {
    const PrintJob job = LayOutPrintJob(Ivan + "\r\n" + Box + "\r\n\x0C" + "b\r\n\x0C", "");
    EXPECT_EQ(PlainTextOf(job), "Иван\n╔═╗\n\fb\n\f");
}

}  // namespace
