// strings.cpp - the string helpers the programs share; texts are MIK bytes.
#include "screen/screen.h"

#include <algorithm>

namespace {

// Turns text and paths into new strings, leaving the views passed in untouched. The width helpers
// count bytes, which equals screen cells as long as one MIK byte takes one cell. The path helpers
// work on separators alone and never look at the disk.
bool IsBlankOrControl(char c) { return static_cast<uint8_t>(c) <= 32; }
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

std::string NumToStr(long value) { return std::to_string(value); }

std::string PadRight(std::string_view s, size_t width) {
    std::string out(s);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string PadLeft(std::string_view s, size_t width) {
    if (s.size() >= width) return std::string(s);
    return std::string(width - s.size(), ' ') + std::string(s);
}

std::string CenterText(std::string_view s, size_t width) {
    if (s.size() >= width) return std::string(s);
    // For "abc" in width 10, 7 / 2 gives 3 blanks in front and PadRight adds the remaining 4, so
    // an odd blank goes to the right.
    return PadRight(std::string((width - s.size()) / 2, ' ') + std::string(s), width);
}

std::string TrimBlanks(std::string_view s) {
    const auto first = std::find_if_not(s.begin(), s.end(), IsBlankOrControl);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlankOrControl).base();
    // When the text is all blanks, first is its end and last its beginning, so the test yields an
    // empty string instead of a reversed range.
    return first < last ? std::string(first, last) : std::string();
}

std::string Cut(std::string_view s, size_t width) { return std::string(s.substr(0, width)); }

std::string ExpandTabs(std::string_view s, int tabWidth) {
    const size_t width = static_cast<size_t>(std::max(tabWidth, 1));
    std::string out;
    for (char c : s) {
        if (out.size() >= MaxShortString) break;
        // Fills up to the next tab stop: with width 8, 3 bytes so far get 5 blanks, while 8 bytes
        // get a full 8. This can run past 255, hence the cut at the end.
        if (c == '\t') out.append(width - out.size() % width, ' ');
        else out.push_back(c);
    }
    return Cut(out, MaxShortString);
}

std::string FileNamePart(std::string_view path) {
    // base() points just past the separator found, or to the beginning when there is none, so a
    // bare name comes back whole and a path ending in a separator gives an empty name.
    const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator).base();
    return std::string(last, path.end());
}

std::string ShortenPath(std::string_view path) {
    std::string out;
    // The drive prefix is set aside so that its colon is not handed to ShortElement as part of a
    // name.
    if (path.size() >= 2 && path[1] == ':') {
        out = path.substr(0, 2);
        path.remove_prefix(2);
    }
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("\\/", start), path.size());
        out += ShortElement(path.substr(start, end - start));
        if (end == path.size()) break;
        out += path[end];
        start = end + 1;
    }
    return out;
}
