// The code pages an office's files come in besides MIK, and reading any of them character by
// character. Windows-1251 is what a spreadsheet saves as "CSV" on a Bulgarian Windows, CP866
// what the DOS programs of elsewhere wrote; both hold А..я as MIK does, in other places.
#include "convert/text_reader.h"
#include "platform/platform.h"

#include <array>
#include <cstdio>

namespace {

// Windows-1251 0x80-0xBF; 0xC0-0xFF are А..я in order.
constexpr char32_t cp1251Low[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// CP866 0xB0-0xDF, the PC's box-drawing set, and 0xF0-0xFF; 0x80-0xAF are А..п, 0xE0-0xEF р..я.
constexpr char32_t cp866Boxes[48] = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
constexpr char32_t cp866Top[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                   0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// Index 0 stands for byte 0x80, so a lookup subtracts 0x80 first. The upper half needs no list
// because its letters run without gaps: 0xC0 gives 0x0410 and 0xFF gives 0x044F.
constexpr auto cp1251Table = [] {
    std::array<char32_t, 128> t{};
    for (int b = 0x80; b < 0x100; ++b) t[b - 0x80] = b < 0xC0 ? cp1251Low[b - 0x80] : char32_t(0x0410 + (b - 0xC0));
    return t;
}();

// The alphabet lies in two runs with the boxes between them: 0x80-0xAF give 0x0410-0x043F, and
// 0xE0-0xEF go on from 0x0440 to 0x044F.
constexpr auto cp866Table = [] {
    std::array<char32_t, 128> t{};
    for (int b = 0x80; b < 0x100; ++b) {
        if (b < 0xB0) t[b - 0x80] = char32_t(0x0410 + (b - 0x80));
        else if (b < 0xE0) t[b - 0x80] = cp866Boxes[b - 0xB0];
        else if (b < 0xF0) t[b - 0x80] = char32_t(0x0440 + (b - 0xE0));
        else t[b - 0x80] = cp866Top[b - 0xF0];
    }
    return t;
}();

// The format must take exactly one unsigned value. Its text is cut at 15 characters, which the
// longest in use here, "U+" and eight digits, does not reach.
std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

char32_t Cp1251Character(uint8_t b) { return b < 0x80 ? b : cp1251Table[b - 0x80]; }
char32_t Cp866Character(uint8_t b) { return b < 0x80 ? b : cp866Table[b - 0x80]; }

// U+0000 returns with the ASCII characters, so the search never takes the 0 of the undefined byte
// 0x98 for a match. U+0430 becomes 0xE0 by arithmetic; U+20AC is found at index 8 and becomes
// 0x88.
int Cp1251ByteOf(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(c - 0x0410 + 0xC0);
    for (int k = 0; k < 64; ++k)
        if (cp1251Low[k] == c) return 0x80 + k;
    return -1;
}

std::string Described(char32_t c) {
    const std::string code = Hex("U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || IsSurrogate(c)) return code;
    std::string shown = "'";
    AppendUtf8(shown, c);
    return shown + "' (" + code + ")";
}

TextReader::TextReader(std::string_view text, Encoding enc, LineEnds lineEnds)
    : input(text), encoding(enc), ends(lineEnds) {
    if (encoding == Encoding::Utf8 && input.starts_with("\xEF\xBB\xBF")) pos = 3;
    if (encoding == Encoding::Utf16 && (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF"))) {
        bigEndian = input[0] == '\xFE';
        pos = 2;
    }
}

// `at` must lie inside the input, since byte() checks nothing. It moves only on success, and no
// member changes, so Next can also use this to look one character ahead.
std::string TextReader::Decode(size_t& at, char32_t& c) const {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(input[k]); };
    switch (encoding) {
    case Encoding::Utf8: {
        const Utf8Character u = DecodeUtf8(input.substr(at));
        if (!u.valid) return "not UTF-8: byte " + Hex("0x%02X", byte(at));
        c = u.character;
        at += u.length;
        return "";
    }
    case Encoding::Cp1251:
        c = Cp1251Character(byte(at));
        // A zero from the table means undefined only for a byte that is not itself zero; a NUL
        // byte is a character like the others.
        if (c == 0 && byte(at) != 0) return "byte " + Hex("0x%02X", byte(at)) + " is no Windows-1251 character";
        ++at;
        return "";
    case Encoding::Cp866:
        c = Cp866Character(byte(at++));
        return "";
    case Encoding::Utf16: {
        const auto unit = [&](size_t k) -> char32_t {
            return bigEndian ? byte(k) << 8 | byte(k + 1) : byte(k + 1) << 8 | byte(k);
        };
        if (at + 2 > input.size()) return "not UTF-16: an odd byte at the end";
        c = unit(at);
        // The length is tested before the second unit is read, so a high surrogate at the very end
        // falls through to the lone surrogate message. The pair D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600, and `at` moves four bytes: two here, two below.
        if (c >= 0xD800 && c <= 0xDBFF && at + 4 <= input.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (IsSurrogate(c)) {
            return "not UTF-16: a lone surrogate " + Hex("0x%04X", static_cast<unsigned>(c));
        }
        at += 2;
        return "";
    }
    case Encoding::Mik: break;
    }
    // MIK: a byte a character, control bytes as they are.
    const uint8_t b = byte(at++);
    c = b < 0x80 ? char32_t{b} : MikToUnicode(b);
    return "";
}

// A failure is final: every later call returns false and the first reason stays. `place` is that
// of the character about to be read, so a failure names the one that could not be decoded.
bool TextReader::Next(Character& c) {
    if (failure || pos >= input.size()) return false;
    char32_t code = 0;
    if (std::string reason = Decode(pos, code); !reason.empty()) {
        failure = ConversionFailure{place, reason};
        return false;
    }
    c = {code, place};
    bool endsLine = code == '\n';
    if (code == '\r') {
        // An LF right after belongs to the same line end: read with it as one '\n', or kept, when
        // it then ends the line itself. Anything else is read again next time.
        size_t after = pos;
        char32_t next = 0;
        // A decoding error met while looking ahead is not recorded here; the next call meets the
        // same bytes and reports them at their own place.
        const bool lfNext = after < input.size() && Decode(after, next).empty() && next == '\n';
        const bool asOne = ends == LineEnds::AsOne;
        if (asOne) {
            c.code = '\n';
            if (lfNext) pos = after;
        }
        // For "a", CR, LF, "b", AsOne gives '\n' at 1:2 and AsTheyAre gives CR at 1:2 and LF at
        // 1:3; "b" stands at 2:1 either way.
        endsLine = asOne || !lfNext;
    }
    if (endsLine) {
        ++place.line;
        place.column = 1;
    } else {
        ++place.column;
    }
    return true;
}

// On failure `out` keeps the bytes appended before, so a caller has to drop it. The place reported
// is the one the character had in the input, wherever it is being written.
bool AppendMik(std::string& out, const Character& c, ConversionFailure& failure) {
    const int b = MikByteOf(c.code);
    if (b < 0) {
        failure = {c.at, Described(c.code) + " is not in MIK"};
        return false;
    }
    out += static_cast<char>(b);
    return true;
}

// `ok` stays false and bytes and notes stay empty, so notes gathered before the failure are not
// passed on.
Conversion FailedConversion(const ConversionFailure& failure) {
    Conversion result;
    result.failure = failure;
    return result;
}
