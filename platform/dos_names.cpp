// How DOS compares file names: without regard to case, and a longer name under its 8.3 form.
#include "platform/dos_names.h"
#include "platform/platform.h"

#include <algorithm>

// Cuts the base to 8 bytes and the extension to 3, keeping the case: "LongFileName.text" becomes
// "LongFile.tex".
std::string ShortElement(std::string_view element) {
    if (element == "." || element == "..") return std::string(element);
    const size_t dot = element.rfind('.');
    // A dot in first place starts no extension: ".bashrc_old" becomes ".bashrc_".
    if (dot == std::string_view::npos || dot == 0) return std::string(element.substr(0, 8));
    std::string shortened(element.substr(0, std::min<size_t>(dot, 8)));
    const std::string_view extension = element.substr(dot + 1, 3);
    // A trailing dot is dropped, so "NAME." gives "NAME".
    if (!extension.empty()) shortened += "." + std::string(extension);
    return shortened;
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
    // The last component has no separator after it to push it; a path of separators alone gives an
    // empty list.
    if (!current.empty()) parts.push_back(current);
    return parts;
}
