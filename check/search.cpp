// The owner search: one key against every record of FDA_RE04, NDA_RE05 and every area's owner
// table, a hit line in ReportFile for every match. Every table is read in full for every key;
// the compared field is matched on the record's bytes as the reader's scan hands them over, and
// only a record that matches is split into field strings for its hit line.
#include "check/check.h"
#include "check/texts.h"
#include "dbf/dbf.h"
#include "screen/screen.h"

#include <algorithm>
#include <array>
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
    // The first bytes of the key as they lie in memory, in a word, and the mask of the bits
    // every match has as the key has them: up to 8 bytes, none past the cut. A blank of the key
    // leaves out the bit that tells a blank from a NUL, which the field may hold in its place.
    uint64_t firstWord;
    uint64_t firstWordMask;
};

KeyTest KeyTestOf(std::string_view trimmedKey, int compareWidth) {
    KeyTest test{trimmedKey, compareWidth > 0 ? static_cast<size_t>(compareWidth) : std::numeric_limits<size_t>::max(),
                 0, 0};
    const size_t wordBytes = std::min({sizeof test.firstWord, trimmedKey.size(), test.compareWidth});
    std::array<uint8_t, sizeof test.firstWord> word{}, mask{};
    for (size_t i = 0; i < wordBytes; ++i) {
        word[i] = static_cast<uint8_t>(trimmedKey[i]);
        mask[i] = trimmedKey[i] == ' ' ? static_cast<uint8_t>(~' ') : 0xFF;
    }
    std::memcpy(&test.firstWord, word.data(), sizeof test.firstWord);
    std::memcpy(&test.firstWordMask, mask.data(), sizeof test.firstWordMask);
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

// Whether a field at least a word wide cannot match because its first bytes differ from the
// key's. Nearly every record of a search differs from the key there: that is told from one word
// of the field, with no look at the bytes one by one, unless the field begins with a blank (then
// trimming decides where the compared bytes begin). The field's first byte is taken from the
// same word and both tests are combined without a branch, so that the scan can take it as its
// first look at every record. Small, so that it is compiled into the scan's loop.
inline bool FirstWordDiffers(const KeyTest& test, const uint8_t* field) {
    uint64_t word;
    std::memcpy(&word, field, sizeof word);
    const uint64_t firstByte = std::endian::native == std::endian::little ? word & 0xFF : word >> 56;
    const bool differ = ((word ^ test.firstWord) & test.firstWordMask) != 0;
    const bool nonBlankFirst = firstByte > ' ';
    return differ & nonBlankFirst;
}

// Whether the field cannot match because its first bytes differ from the key's.
inline bool FirstBytesDiffer(const KeyTest& test, const uint8_t* field, size_t length) {
    if (length < sizeof test.firstWord) [[unlikely]]
        return ShortFieldDiffers(test, field, length);
    return FirstWordDiffers(test, field);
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
    const auto keep = [test](std::string_view value, const char& deletion) {
        return Matches(test, reinterpret_cast<const uint8_t*>(value.data()), value.size()) && deletion != '*';
    };
    const auto writeHitLine = [&] { WriteHitLine(scan); };
    const ScannedField scanned = BeginScan(scan.keyField);
    if (scanned.inRecord && scanned.length >= sizeof test.firstWord) {
        const auto mayKeep = [test](std::string_view value) {
            return !FirstWordDiffers(test, reinterpret_cast<const uint8_t*>(value.data()));
        };
        ScanTable(scan.keyField, mayKeep, keep, writeHitLine);
    } else {
        ScanTable(scan.keyField, keep, writeHitLine);
    }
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
