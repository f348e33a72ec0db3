// The owner search: one key against every record of FDA_RE04, NDA_RE05 and every area's owner
// table, a hit line in ReportFile for every match. Every table is read in full for every key;
// the compared field is matched on the record's bytes as the reader's scan hands them over, and
// only a record that matches is split into field strings for its hit line.
#include "check/check.h"
#include "check/texts.h"
#include "dbf/dbf.h"
#include "screen/screen.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr int StatusRow = 12;
constexpr int StatusColumn = 20;
constexpr size_t StatusWidth = 40;
constexpr uint8_t StatusAttr = 0x17;

// One table of the search and what its hit line is made of: the owner's name, three blanks,
// the owner's EGN, then where the record was found.
struct TableScan {
    std::string path;
    std::string status;
    int keyField;
    int nameField;
    int egnField;
    const std::string& place;
    const std::string* areaName;   // nullptr: the place ends with field 1, the file number
};

// The key as every table compares it, made once per key: padded, trimmed, and the profile's cut.
struct KeyTest {
    std::string_view key;   // trimmed
    size_t compareWidth;    // the field is cut to this many bytes first
    // The first bytes of the key as they lie in memory, in a word, and the mask of those that
    // every match begins with: up to 4, none past the cut, none from the key's first blank on
    // (a NUL in the field reads as a blank).
    uint32_t firstWord;
    uint32_t firstWordMask;
};

KeyTest KeyTestOf(std::string_view trimmedKey, int compareWidth) {
    KeyTest test{trimmedKey, compareWidth > 0 ? static_cast<size_t>(compareWidth) : std::numeric_limits<size_t>::max(),
                 0, 0};
    size_t wordBytes = std::min({sizeof test.firstWord, trimmedKey.size(), test.compareWidth});
    wordBytes = std::min(wordBytes, trimmedKey.substr(0, wordBytes).find(' '));
    std::memcpy(&test.firstWord, trimmedKey.data(), wordBytes);
    std::memset(&test.firstWordMask, 0xFF, wordBytes);
    return test;
}

// The matching rule once the field is known to begin as the key does, or with a blank. The
// field's trailing blanks need no trimming: the trimmed key ends in a byte above blank, so a
// field whose bytes from its first non-blank one on equal the key is long enough trimmed.
bool MatchesTrimmed(const KeyTest& test, const uint8_t* field, size_t length) {
    const std::string_view key = test.key;
    length = std::min(length, test.compareWidth);
    size_t first = 0;
    while (first < length && field[first] <= ' ') ++first;
    if (length - first < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const uint8_t b = field[first + i] == 0 ? ' ' : field[first + i];
        if (b != static_cast<uint8_t>(key[i])) return false;
    }
    return true;
}

// Whether a field shorter than a word cannot match because its first byte differs from the key's.
bool ShortFieldDiffers(const KeyTest& test, const uint8_t* field, size_t length) {
    return !test.key.empty() && (length == 0 || (field[0] > ' ' && field[0] != static_cast<uint8_t>(test.key[0])));
}

// Whether the field cannot match because its first bytes differ from the key's. Nearly every
// record of a search differs from the key there: that is told from one word of the field, with
// no look at the bytes one by one, unless the field begins with a blank (then trimming decides
// where the compared bytes begin). The field's first byte is taken from the same word and both
// tests are combined without a branch between them, so that the scan's loop spends one load and
// one branch on a record that differs. Small, so that it is compiled into the scan's loop.
inline bool FirstBytesDiffer(const KeyTest& test, const uint8_t* field, size_t length) {
    if (length < sizeof test.firstWord) [[unlikely]]
        return ShortFieldDiffers(test, field, length);
    uint32_t word;
    std::memcpy(&word, field, sizeof word);
    const uint32_t firstByte = std::endian::native == std::endian::little ? word & 0xFF : word >> 24;
    const bool differ = ((word ^ test.firstWord) & test.firstWordMask) != 0;
    const bool nonBlankFirst = firstByte > ' ';
    return differ & nonBlankFirst;
}

// The matching rule on a field's bytes. A NUL byte reads as the blank that FieldValues shows in
// its place; an empty key matches every field.
inline bool Matches(const KeyTest& test, const uint8_t* field, size_t length) {
    return !FirstBytesDiffer(test, field, length) && MatchesTrimmed(test, field, length);
}

void WriteHitLine(const TableScan& scan) {
    std::string line = FieldValues[scan.nameField];
    line += "   ";
    line += FieldValues[scan.egnField];
    line += scan.place;
    line += scan.areaName ? *scan.areaName : FieldValues[1];
    WriteTextLine(ReportFile, line);
    // Only "none" or "some" is ever read from hitCount: an empty key over a large register
    // must not wrap it round to none.
    if (hitCount < std::numeric_limits<uint16_t>::max()) ++hitCount;
}

// `progress` is given for FDA_RE04 alone.
void SearchTable(const TableScan& scan, const KeyTest test, const MainTableProgress* progress) {
    // An area's owner table lies where PNU_0001 says, not in a register folder.
    if (scan.areaName) OpenTable(scan.path);
    else OpenRegisterTable(scan.path);
    if (progress && progress->mainTableOpened) progress->mainTableOpened();
    WriteCentred40(scan.status, StatusRow, StatusAttr);
    if (progress && progress->afterMainStatus) progress->afterMainStatus();
    PresentWhileWorking();
    ScanTable(
        scan.keyField,
        [test](std::string_view value, const char& deletion) {
            return Matches(test, reinterpret_cast<const uint8_t*>(value.data()), value.size()) && deletion != '*';
        },
        [&] { WriteHitLine(scan); });
    CloseTable();
}

}  // namespace

bool KeyMatches(std::string_view key, std::string_view value, const SearchProfile& profile) {
    const std::string trimmedKey = TrimBlanks(key);
    return Matches(KeyTestOf(trimmedKey, profile.compareWidth), reinterpret_cast<const uint8_t*>(value.data()),
                   value.size());
}

void SearchPerson(std::string& key, const SearchProfile& profile, const MainTableProgress& progress) {
    hitCount = 0;
    // Padding and trimming give the same key for every table: done once. The key shows padded
    // only after the search, so padding it before the first table is opened changes nothing.
    key = PadLeft(key, static_cast<size_t>(profile.keyWidth));
    const std::string trimmedKey = TrimBlanks(key);
    const KeyTest test = KeyTestOf(trimmedKey, profile.compareWidth);
    SearchTable({PathConfig.mainDir + "\\FDA_RE04", texts::MainFilesStatus(), profile.mainKeyField, 3, 4,
                 texts::MainFileHit(), nullptr},
                test, &progress);
    SearchTable({PathConfig.notaryDir + "\\NDA_RE05", texts::NotaryFilesStatus(), profile.notaryKeyField, 2, 3,
                 texts::NotaryFileHit(), nullptr},
                test, nullptr);
    for (int i = 1; i <= AreaList.areaCount; ++i) {
        const AreaEntry& area = AreaList.entries[i];
        SearchTable({area.ownerTablePath, texts::AreaStatus() + area.areaName, profile.areaKeyField, 2, 1,
                     texts::AreaHit(), &area.areaName},
                    test, nullptr);
    }
    WriteAt(std::string(StatusWidth, ' '), StatusRow, StatusColumn, StatusAttr);
    PresentWhileWorking();
}
