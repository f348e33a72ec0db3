// How DOS compares file names: without regard to case, and a longer name under its 8.3 form.
#include "platform/dos_names.h"

uint8_t FoldForNames(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    if (c >= 0xA0 && c <= 0xBF) return static_cast<uint8_t>(c - 0x20);
    return c;
}

std::string FoldName(std::string_view mik) {
    std::string out(mik);
    for (auto& c : out) c = static_cast<char>(FoldForNames(static_cast<uint8_t>(c)));
    return out;
}

std::string ShortForm(const std::string& mikName) {
    size_t dot = mikName.rfind('.');
    std::string base = dot == std::string::npos || dot == 0 ? mikName : mikName.substr(0, dot);
    std::string ext = dot == std::string::npos || dot == 0 ? "" : mikName.substr(dot + 1);
    std::string s = FoldName(base.substr(0, 8));
    if (!ext.empty()) s += "." + FoldName(ext.substr(0, 3));
    return s;
}

std::vector<std::string> SplitComponents(std::string_view rest) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}
