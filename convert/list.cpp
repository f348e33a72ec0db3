// A spreadsheet export made listcheck's list. The export comes from a person's spreadsheet, so
// what a spreadsheet does to an EGN is undone where it can be (a number column drops the
// leading zeros of an EGN born in the 2000s or before 1910) and said where it cannot; nothing
// that would reach listcheck as something else than the person is written silently.
#include "convert/convert.h"
#include "convert/text_reader.h"
#include "platform/platform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr size_t EgnLength = 10;        // listcheck's columns 1-10
constexpr size_t MaxNameLength = 50;    // and 11-60
constexpr size_t MinPaddedDigits = 7;   // fewer digits are too few to be an EGN without zeros

using Field = std::vector<Character>;
struct Row {
    int line = 1;   // where the row begins
    std::vector<Field> fields;
};

// A blank is what a spreadsheet leaves around a value: spaces, control characters, and the
// no-break space a cell copied from elsewhere brings.
bool IsBlank(char32_t c) { return c <= 0x20 || c == 0xA0; }

bool IsSeparator(char32_t c) { return c == '\t' || c == ';' || c == ','; }

// The first tab, ';' or ',' outside quotes on the first line that holds anything; 0 when it
// has none (one column).
char32_t FindSeparator(const std::vector<Character>& text) {
    bool quoted = false, lineHasText = false;
    for (const Character& c : text) {
        if (c.code == '"') quoted = !quoted;   // a doubled quote turns it back at once
        else if (!quoted && c.code == '\n' && lineHasText) return 0;
        else if (!quoted && IsSeparator(c.code)) return c.code;
        lineHasText = lineHasText || !IsBlank(c.code);
    }
    return 0;
}

// The rows of fields, as CSV has them: a field that begins with a quote runs to its closing
// quote, and a doubled quote, a separator or a line end inside it belong to the field.
bool SplitRows(const std::vector<Character>& text, char32_t separator, std::vector<Row>& rows,
               ConversionFailure& failure) {
    Row row;
    Field field;
    bool quoted = false, fieldBegun = false;
    TextPlace quoteAt;
    const auto endField = [&] {
        row.fields.push_back(std::move(field));
        field.clear();
        fieldBegun = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const Character& c = text[i];
        if (quoted) {
            const bool doubled = c.code == '"' && i + 1 < text.size() && text[i + 1].code == '"';
            if (c.code != '"' || doubled) field.push_back(c);
            if (doubled) ++i;
            else if (c.code == '"') quoted = false;
        } else if (c.code == '"' && !fieldBegun) {
            quoted = fieldBegun = true;
            quoteAt = c.at;
        } else if (separator != 0 && c.code == separator) {
            endField();
        } else if (c.code == '\n') {
            endField();
            rows.push_back(std::move(row));
            row = Row{c.at.line + 1, {}};
        } else {
            field.push_back(c);
            fieldBegun = true;
        }
    }
    if (quoted) {
        failure = {quoteAt, "the quote that opens this field is not closed"};
        return false;
    }
    if (fieldBegun || !row.fields.empty()) {
        endField();
        rows.push_back(std::move(row));
    }
    return true;
}

// Blanks cut off both ends, and those inside (a line end of a quoted cell among them) made
// plain spaces: a list line holds no control character.
Field Trimmed(const Field& field) {
    const auto first = std::find_if(field.begin(), field.end(), [](const Character& c) { return !IsBlank(c.code); });
    const auto last = std::find_if(field.rbegin(), field.rend(), [](const Character& c) { return !IsBlank(c.code); });
    if (first == field.end()) return {};
    Field trimmed(first, last.base());
    for (Character& c : trimmed)
        if (IsBlank(c.code)) c.code = ' ';
    return trimmed;
}

Field FieldAt(const Row& row, size_t column) { return column < row.fields.size() ? Trimmed(row.fields[column]) : Field{}; }

bool IsEmpty(const Row& row) {
    return std::all_of(row.fields.begin(), row.fields.end(), [](const Field& f) {
        return std::all_of(f.begin(), f.end(), [](const Character& c) { return IsBlank(c.code); });
    });
}

std::string Utf8Of(const Field& field) {
    std::string text;
    for (const Character& c : field) AppendUtf8(text, c.code);
    return text;
}

// A heading as it is written in any case: ASCII and Cyrillic letters made capitals.
std::u32string Capitals(const Field& field) {
    std::u32string text;
    for (const Character& c : Trimmed(field)) {
        char32_t code = c.code;
        if ((code >= 'a' && code <= 'z') || (code >= 0x0430 && code <= 0x044F)) code -= 0x20;
        text += code;
    }
    return text;
}

struct Columns {
    size_t egn = 0, name = 1;
    bool headed = false;   // the first row names them and is no person
};

// The columns headed ЕГН / EGN and Име / Name in the first row; when only one of them is, the
// other is the first column beside it.
Columns ColumnsOf(const Row& first, std::vector<ListNote>& notes) {
    constexpr size_t none = SIZE_MAX;
    size_t egn = none, name = none;
    for (size_t k = 0; k < first.fields.size(); ++k) {
        const std::u32string heading = Capitals(first.fields[k]);
        if (egn == none && (heading == U"ЕГН" || heading == U"EGN")) egn = k;
        else if (name == none && (heading == U"ИМЕ" || heading == U"NAME")) name = k;
    }
    if (egn == none && name == none) return {};
    if (egn == none) {
        egn = name == 0 ? 1 : 0;
        notes.push_back({first.line, "no column is headed ЕГН or EGN: the EGN is taken from column " + std::to_string(egn + 1)});
    }
    if (name == none) {
        name = egn == 0 ? 1 : 0;
        notes.push_back({first.line, "no column is headed Име or Name: the name is taken from column " + std::to_string(name + 1)});
    }
    return {egn, name, true};
}

bool AllDigits(const Field& field) {
    return std::all_of(field.begin(), field.end(), [](const Character& c) { return c.code >= '0' && c.code <= '9'; });
}

// The EGN as listcheck is to read it, and what is to be said about it.
void MendEgn(Field& egn, int line, std::vector<ListNote>& notes) {
    const std::string given = Utf8Of(egn);
    if (egn.size() > EgnLength) {
        egn.resize(EgnLength);
        notes.push_back({line, "EGN " + given + " is longer than 10 characters: cut to " + Utf8Of(egn)});
    } else if (!AllDigits(egn)) {
        notes.push_back({line, "EGN " + given + " is not all digits"});
    } else if (egn.size() >= MinPaddedDigits && egn.size() < EgnLength) {
        egn.insert(egn.begin(), EgnLength - egn.size(), Character{'0', egn.front().at});
        notes.push_back({line, "EGN " + given + " has " + std::to_string(given.size()) + " digits: padded with zeros to " +
                                   Utf8Of(egn)});
    } else if (egn.size() < MinPaddedDigits) {
        notes.push_back({line, "EGN " + given + " has only " + std::to_string(given.size()) + " digits"});
    }
}

void MendName(Field& name, int line, std::vector<ListNote>& notes) {
    if (name.size() <= MaxNameLength) return;
    notes.push_back({line, "the name has " + std::to_string(name.size()) + " characters: cut to 50"});
    name = Trimmed(Field(name.begin(), name.begin() + MaxNameLength));
}

bool AppendField(std::string& out, const Field& field, ConversionFailure& failure) {
    return std::all_of(field.begin(), field.end(), [&](const Character& c) { return AppendMik(out, c, failure); });
}

}  // namespace

Conversion SpreadsheetToList(std::string_view input, std::optional<Encoding> from) {
    std::vector<Character> text;
    TextReader reader(input, DetectedEncoding(input, from));
    for (Character c; reader.Next(c);) text.push_back(c);
    if (reader.Failure()) return FailedConversion(*reader.Failure());
    std::vector<Row> rows;
    ConversionFailure failure;
    if (!SplitRows(text, FindSeparator(text), rows, failure)) return FailedConversion(failure);
    std::erase_if(rows, IsEmpty);
    Conversion result;
    const Columns columns = rows.empty() ? Columns{} : ColumnsOf(rows.front(), result.notes);
    for (size_t r = columns.headed ? 1 : 0; r < rows.size(); ++r) {
        const int line = rows[r].line;
        Field egn = FieldAt(rows[r], columns.egn), name = FieldAt(rows[r], columns.name);
        // An empty EGN would make listcheck take every record of the register for the person.
        if (egn.empty()) {
            result.notes.push_back({line, name.empty() ? "neither an EGN nor a name: left out" : "no EGN: left out"});
            continue;
        }
        MendEgn(egn, line, result.notes);
        MendName(name, line, result.notes);
        const size_t lineStart = result.bytes.size();
        if (!AppendField(result.bytes, egn, failure)) return FailedConversion(failure);
        result.bytes.resize(lineStart + EgnLength, ' ');   // MendEgn left at most 10
        if (!AppendField(result.bytes, name, failure)) return FailedConversion(failure);
        result.bytes += "\r\n";
    }
    result.ok = true;
    return result;
}
