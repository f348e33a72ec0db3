// search_pattern.cpp - substring search with a skip table built once per pattern
// (Boyer-Moore-Horspool), as the viewer's search runs it over every line of a file.
#include "screen/screen.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t NotFound = 0xFFFF;
// Below this length a skip table cannot skip far enough to beat the C library's vectorised
// search for the first bytes.
constexpr size_t ShortPattern = 4;

// UpCaseChar as a table: one load per text byte in the loops below.
const std::array<uint8_t, 256> fold = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = UpCaseChar(static_cast<uint8_t>(c));
    return table;
}();

// The byte that folds to an upper-case letter, or the letter itself for any other byte.
uint8_t SmallLetterOf(uint8_t c) {
    const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x9F);
    return capital ? static_cast<uint8_t>(c + 0x20) : c;
}

uint16_t Offset(const char* hit, std::string_view text) {
    if (hit == nullptr) return NotFound;
    const size_t at = static_cast<size_t>(hit - text.data());
    return at < NotFound ? static_cast<uint16_t>(at) : NotFound;
}

bool FoldedEqual(const uint8_t* text, const uint8_t* pattern, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (fold[text[k]] != pattern[k]) return false;
    return true;
}

// Short patterns: every place where the first byte stands in either case is tried in order.
uint16_t FindShortNoCase(std::string_view text, std::string_view pattern) {
    const size_t m = pattern.size(), last = text.size() - m;
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    const auto* p = reinterpret_cast<const uint8_t*>(pattern.data());
    const uint8_t capital = p[0], small = SmallLetterOf(p[0]);
    if (fold[capital] != capital) return NotFound;   // no folded text byte is a small letter
    const auto next = [&](uint8_t c, size_t from) {
        return from > last ? nullptr : static_cast<const uint8_t*>(std::memchr(t + from, c, last - from + 1));
    };
    const uint8_t* upper = next(capital, 0);
    const uint8_t* lower = small == capital ? nullptr : next(small, 0);
    while (upper || lower) {
        const uint8_t* at = upper && lower ? std::min(upper, lower) : upper ? upper : lower;
        if (FoldedEqual(at + 1, p + 1, m - 1)) return Offset(reinterpret_cast<const char*>(at), text);
        const size_t from = static_cast<size_t>(at - t) + 1;
        if (at == upper) upper = next(capital, from);
        else lower = next(small, from);
    }
    return NotFound;
}

}  // namespace

void BuildSkipTable(std::string_view pattern, SkipTable& table) {
    table.pattern = pattern;
    // A shift smaller than the true one only costs a comparison, so long patterns are
    // capped at what a byte holds.
    const size_t m = pattern.size();
    table.shift.fill(static_cast<uint8_t>(std::min<size_t>(m, 255)));
    for (size_t i = 0; i + 1 < m; ++i)
        table.shift[static_cast<uint8_t>(pattern[i])] = static_cast<uint8_t>(std::min<size_t>(m - 1 - i, 255));
}

uint16_t FindPattern(std::string_view text, const SkipTable& table) {
    const std::string& pattern = table.pattern;
    const size_t m = pattern.size(), n = text.size();
    if (m > n) return NotFound;
    if (m == 0) return 0;
    if (m < ShortPattern) {
        const size_t at = text.find(pattern);
        return at == std::string_view::npos ? NotFound : Offset(text.data() + at, text);
    }
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t lastOfPattern = static_cast<uint8_t>(pattern[m - 1]);
    for (size_t at = 0; at <= n - m;) {
        const uint8_t c = t[at + m - 1];
        if (c == lastOfPattern && std::memcmp(t + at, pattern.data(), m - 1) == 0)
            return Offset(text.data() + at, text);
        at += table.shift[c];
    }
    return NotFound;
}

uint16_t FindPatternNoCase(std::string_view text, const SkipTable& table) {
    const std::string& pattern = table.pattern;
    const size_t m = pattern.size(), n = text.size();
    if (m > n) return NotFound;
    if (m == 0) return 0;
    if (m < ShortPattern) return FindShortNoCase(text, pattern);
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    const auto* p = reinterpret_cast<const uint8_t*>(pattern.data());
    const uint8_t lastOfPattern = p[m - 1];
    for (size_t at = 0; at <= n - m;) {
        const uint8_t c = fold[t[at + m - 1]];
        if (c == lastOfPattern && FoldedEqual(t + at, p, m - 1)) return Offset(text.data() + at, text);
        at += table.shift[c];
    }
    return NotFound;
}
