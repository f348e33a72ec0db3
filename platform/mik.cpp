// The MIK code page: 0x80-0xBF the Cyrillic letters А..я in order, 0xC0-0xDF MIK's box-drawing
// set, 0xE0-0xFF Greek and mathematical signs as on the PC. Bytes below 0x20 and 0x7F are drawn
// as the PC's glyphs, since the programs write them straight into screen memory.
#include "platform/platform.h"

#include <array>

namespace {

constexpr char32_t lowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t highGlyphs[64] = {
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x2563, 0x2551, 0x255A, 0x2554, 0x2569,
    0x2566, 0x2560, 0x2550, 0x256C, 0x2510, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2116,
    0x00A7, 0x2557, 0x255D, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1,
    0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Every byte's glyph, in one table.
constexpr auto glyphTable = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x20) t[b] = lowGlyphs[b];
        else if (b == 0x7F) t[b] = 0x2302;
        else if (b < 0x80) t[b] = static_cast<char32_t>(b);
        else if (b < 0xC0) t[b] = static_cast<char32_t>(0x0410 + (b - 0x80));
        else t[b] = highGlyphs[b - 0xC0];
    }
    return t;
}();

char32_t MikToUnicode(uint8_t b) { return glyphTable[b]; }

int UnicodeToMik(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(c - 0x0410 + 0x80);
    for (int k = 0; k < 64; ++k)
        if (highGlyphs[k] == c) return 0xC0 + k;
    return -1;
}

// File contents keep control bytes as they are: only screen cells show them as glyphs.
std::string MikToUtf8(std::string_view mik) {
    std::string out;
    out.reserve(mik.size() * 2);
    for (unsigned char b : mik) AppendUtf8(out, b < 0x80 ? char32_t{b} : MikToUnicode(b));
    return out;
}

std::string Utf8ToMik(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        size_t extra = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { ++i; continue; }   // a stray continuation byte
        bool valid = i + extra < utf8.size();   // a sequence cut off at the end is dropped
        for (size_t k = 1; valid && k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(utf8[i + k]);
            if ((n & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (n & 0x3F);
        }
        if (!valid) { ++i; continue; }
        i += extra + 1;
        int m = UnicodeToMik(cp);
        if (m >= 0) out += static_cast<char>(m);
    }
    return out;
}

std::string MikGlyphsToUtf8(std::string_view mik) {
    std::string out;
    out.reserve(mik.size() * 2);
    for (unsigned char b : mik) AppendUtf8(out, MikToUnicode(b));
    return out;
}
