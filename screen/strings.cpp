// strings.cpp - the string helpers the programs share; texts are MIK bytes.
#include "screen/screen.h"

#include <algorithm>

namespace {

bool IsBlankOrControl(char c) { return static_cast<uint8_t>(c) <= 32; }
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// One path element in its DOS 8.3 form: the name before the last dot cut to 8, the extension
// after it to 3. A leading dot starts a name, not an extension, as the host's own lookup of
// 8.3 names has it.
std::string ShortElement(std::string_view element) {
    if (element == "." || element == "..") return std::string(element);
    const size_t dot = element.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return Cut(element, 8);
    std::string shortened = Cut(element.substr(0, dot), 8);
    const std::string_view extension = element.substr(dot + 1);
    if (!extension.empty()) shortened += "." + Cut(extension, 3);
    return shortened;
}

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
    return PadRight(std::string((width - s.size()) / 2, ' ') + std::string(s), width);
}

std::string TrimBlanks(std::string_view s) {
    const auto first = std::find_if_not(s.begin(), s.end(), IsBlankOrControl);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlankOrControl).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string Cut(std::string_view s, size_t width) { return std::string(s.substr(0, width)); }

uint8_t UpCaseChar(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xBF)) return static_cast<uint8_t>(c - 0x20);
    return c;
}

std::string UpCaseText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
    return out;
}

std::string ExpandTabs(std::string_view s, int tabWidth) {
    const size_t width = static_cast<size_t>(std::max(tabWidth, 1));
    std::string out;
    for (char c : s) {
        if (out.size() >= MaxShortString) break;
        if (c == '\t') out.append(width - out.size() % width, ' ');
        else out.push_back(c);
    }
    return Cut(out, MaxShortString);
}

std::string FileNamePart(std::string_view path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator).base();
    return std::string(last, path.end());
}

std::string ShortenPath(std::string_view path) {
    std::string out;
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
