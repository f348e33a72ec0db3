// Whole texts to MIK and back. Nothing is guessed but the input's encoding, and only where the
// user did not name it: a byte order mark is certain, valid UTF-8 almost so (Cyrillic in
// Windows-1251 is hardly ever valid UTF-8), and Windows-1251 is what is left on an office's PC.
#include "convert/convert.h"
#include "convert/text_reader.h"
#include "platform/platform.h"

#include <cctype>

namespace {

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Utf8Character c = DecodeUtf8(text.substr(i));
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

}  // namespace

std::optional<Encoding> EncodingNamed(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "utf-8") return Encoding::Utf8;
    if (lower == "cp1251") return Encoding::Cp1251;
    if (lower == "cp866") return Encoding::Cp866;
    if (lower == "utf-16") return Encoding::Utf16;
    return std::nullopt;
}

Encoding DetectedEncoding(std::string_view input, std::optional<Encoding> from) {
    if (from) return *from;
    if (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF")) return Encoding::Utf16;
    return IsValidUtf8(input) ? Encoding::Utf8 : Encoding::Cp1251;
}

Conversion TextToMik(std::string_view input, std::optional<Encoding> from) {
    Conversion result;
    TextReader reader(input, DetectedEncoding(input, from));
    bool lineOpen = false;
    ConversionFailure failure;
    for (Character c; reader.Next(c);) {
        lineOpen = c.code != '\n';
        if (!lineOpen) result.bytes += "\r\n";
        else if (!AppendMik(result.bytes, c, failure)) return FailedConversion(failure);
    }
    if (reader.Failure()) return FailedConversion(*reader.Failure());
    if (lineOpen) result.bytes += "\r\n";
    result.ok = true;
    return result;
}

Conversion MikToText(std::string_view mik, Encoding to) {
    Conversion result;
    if (to == Encoding::Utf8) {
        result.bytes = MikToUtf8(mik);
        result.ok = true;
        return result;
    }
    // Windows-1251: the reader only counts the places, the line ends stay as they are.
    TextReader reader(mik, Encoding::Mik, LineEnds::AsTheyAre);
    for (Character c; reader.Next(c);) {
        const int b = Cp1251ByteOf(c.code);
        if (b < 0) return FailedConversion({c.at, Described(c.code) + " is not in Windows-1251"});
        result.bytes += static_cast<char>(b);
    }
    result.ok = true;
    return result;
}

std::string ShownAsUtf8(std::string_view bytes, Encoding encoding) {
    if (encoding == Encoding::Mik) return MikToUtf8(bytes);
    if (encoding != Encoding::Cp1251) return std::string(bytes);
    std::string utf8;
    for (unsigned char b : bytes) AppendUtf8(utf8, Cp1251Character(b));
    return utf8;
}
