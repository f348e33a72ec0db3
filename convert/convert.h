// convert.h - the conversions of mikconv between MIK, the code page of every file the programs
// read and write, and the encodings of the files an office gets and uses today: UTF-8,
// Windows-1251, CP866 and UTF-16 in; UTF-8 and Windows-1251 out. MIK is the platform's one table
// (MikToUnicode, MikByteOf). A whole text goes in and a whole text comes out: a conversion
// either succeeds, or names the first character it cannot make, by line and column (both
// counted in characters from 1, a line ending at LF, CR LF or a lone CR), and gives nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Encoding { Mik, Utf8, Cp1251, Cp866, Utf16 };

// The encoding that --from or --to names: "utf-8", "cp1251", "cp866", "utf-16" (any case).
std::optional<Encoding> EncodingNamed(std::string_view name);

struct TextPlace {
    int line = 1, column = 1;
    bool operator==(const TextPlace&) const = default;
};

// Why a conversion failed (English, UTF-8), and where.
struct ConversionFailure {
    TextPlace at;
    std::string reason;
};

// A remark on one line of a list: something changed or doubtful, the line still written.
struct ListNote {
    int line = 0;        // the input's line, from 1, a heading row counted
    std::string text;    // English, UTF-8
    bool operator==(const ListNote&) const = default;
};

struct Conversion {
    bool ok = false;
    std::string bytes;                 // the whole output, when ok
    ConversionFailure failure;         // when not
    std::vector<ListNote> notes;       // SpreadsheetToList's, in line order
};

// Text in `from`, or without it: UTF-16 when it starts with a UTF-16 byte order mark, UTF-8
// when it is valid UTF-8 (a byte order mark dropped), otherwise Windows-1251.
Encoding DetectedEncoding(std::string_view input, std::optional<Encoding> from);

// A text to MIK; every line, the last one too, ends with CR LF.
Conversion TextToMik(std::string_view input, std::optional<Encoding> from);

// MIK to UTF-8 or Windows-1251: the bytes 0x80-0xFF by the MIK table, every other byte (control
// bytes and line ends included) as it is. Only Windows-1251 can fail (it has no box drawing).
Conversion MikToText(std::string_view mik, Encoding to);

// A spreadsheet export (CSV or tab-separated, in an encoding found as for TextToMik) to
// listcheck's list: per person the EGN in columns 1-10, blank-padded, the name from column 11,
// MIK, CR LF. The separator is the first tab, ';' or ',' outside quotes on the first line;
// fields may be quoted as CSV quotes them. When the first row heads its columns ЕГН / EGN and
// Име / Name (any case), those columns are taken and that row is no person; otherwise the first
// two. Empty rows are skipped. An EGN of 7-9 digits gets its leading zeros back; that, an EGN
// that is not 10 digits and a name longer than 50 characters (cut to 50) are noted.
Conversion SpreadsheetToList(std::string_view input, std::optional<Encoding> from);

// Text in `encoding` (Mik, Utf8 or Cp1251) as UTF-8, for a console that shows characters.
std::string ShownAsUtf8(std::string_view bytes, Encoding encoding);
