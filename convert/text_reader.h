// text_reader.h - inside convert/ only: the code pages beside MIK, and a text read character by
// character whatever its encoding, each character with its line and column.
#pragma once

#include "convert/convert.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character of a byte 0x80-0xFF, or 0 for the one Windows-1251 leaves undefined (0x98).
char32_t Cp1251Character(uint8_t b);
char32_t Cp866Character(uint8_t b);
// The Windows-1251 byte of a character, or -1 when it has none.
int Cp1251ByteOf(char32_t c);

// A character for the messages: "'€' (U+20AC)", or "U+0085" for one that shows nothing.
std::string Described(char32_t c);

// A character of the input and where it stands.
struct Character {
    char32_t code = 0;
    TextPlace at;
};

// How a reader gives line ends (LF, CR LF or a lone CR): as one '\n' each, or as they are.
// Either way each ends a line for the places of the characters after it.
enum class LineEnds { AsOne, AsTheyAre };

// The input in `encoding`, one character at a time: Utf8 and Utf16 with their byte order marks
// dropped, Utf16 big-endian when its mark says so and little-endian otherwise.
class TextReader {
public:
    TextReader(std::string_view input, Encoding encoding, LineEnds ends = LineEnds::AsOne);
    // The next character; false at the end of the input, or when it cannot be read on, which
    // Failure() then says.
    bool Next(Character& c);
    const std::optional<ConversionFailure>& Failure() const { return failure; }

private:
    // The character at `at`, which moves past it; or why there is none ("" when there is).
    std::string Decode(size_t& at, char32_t& c) const;

    std::string_view input;
    Encoding encoding;
    LineEnds ends;
    bool bigEndian = false;
    size_t pos = 0;
    TextPlace place;
    std::optional<ConversionFailure> failure;
};

// A MIK byte for each character, or a failure at the first one MIK cannot hold.
bool AppendMik(std::string& out, const Character& c, ConversionFailure& failure);
// A conversion that gives nothing but why.
Conversion FailedConversion(const ConversionFailure& failure);
