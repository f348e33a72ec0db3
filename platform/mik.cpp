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

}  // namespace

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

// Every byte's glyph, in one table.
constexpr auto glyphTable = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x20) t[b] = lowGlyphs[b];
        else if (b == 0x7F) t[b] = 0x2302;
        else if (b < 0x80) t[b] = static_cast<char32_t>(b);
        else if (b < 0xC0) t[b] = static_cast<char32_t>(0x0410 + (b - 0x80));
        else t[b] = MikHighGlyphs[b - 0xC0];
    }
    return t;
}();

char32_t MikToUnicode(uint8_t b) { return glyphTable[b]; }

// File contents keep control bytes as they are: only screen cells show them as glyphs.
std::string MikToUtf8(std::string_view mik) {
    std::string out;
    out.reserve(mik.size() * 2);
    for (unsigned char b : mik) AppendUtf8(out, b < 0x80 ? char32_t{b} : MikToUnicode(b));
    return out;
}

// Bytes that are no UTF-8 character are skipped one at a time, so a character cut short by
// the next one keeps that one.
std::string Utf8ToMik(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Character c = DecodeUtf8(utf8.substr(i));
        if (!c.valid) {
            ++i;
            continue;
        }
        i += c.length;
        if (const int m = MikByteOf(c.character); m >= 0) out += static_cast<char>(m);
    }
    return out;
}

std::string MikGlyphsToUtf8(std::string_view mik) {
    std::string out;
    out.reserve(mik.size() * 2);
    for (unsigned char b : mik) AppendUtf8(out, MikToUnicode(b));
    return out;
}

std::string UpCaseText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
    return out;
}
