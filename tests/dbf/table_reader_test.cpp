/*
 * Exercises the DBF reader against small tables written byte by byte into a temporary world. A
 * test builds the bytes, patches header fields or cuts the tail where needed, opens the file with
 * OpenTable and then goes through ReadRecord for one record or ScanTable for a pass over the file.
 * Results are read from the globals DbfTable and FieldValues, which also carry content from one
 * record, and even one table, to the next; several tests pin exactly that. Failures end the
 * program, so they run inside RunInProcess, which hands back the exit code and texts. Because the
 * state is global, the fixture resets the reader around each test.
 */
#include "dbf/dbf.h"
#include "screen/screen.h"
#include "tests/support/dbf_fixture.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// GoogleTest builds a new fixture object for each test, so files do not leak between tests. The
// reader's globals live outside the object and need the explicit resets.
class TableReader : public testing::Test {
protected:
    TempWorld world;
    ScriptedConsole console;

    // Values of an earlier table outlive CloseTable, so without this reset a test could pass or
    // fail on what the previous one left in FieldValues or the record buffer.
    void SetUp() override { ResetTableReader(); }
    void TearDown() override { ResetTableReader(); }

    // The table as C:\<name>.DBF in the temporary world; returns the path OpenTable takes.
    std::string Put(const std::string& bytes, const std::string& name = "T") {
        // Neither this path nor the returned one has an extension: the file on disk is T.DBF, and
        // OpenTable adds .DBF itself. Using the same name again replaces the table, which the
        // loops over cases rely on.
        WriteTableFile(world.Home() + "/" + name, bytes);
        return "C:\\" + name;
    }
};

// FieldValues is used from index 1, so Values(3) copies elements 1 to 3. The count may exceed the
// open table's field count; the caller then sees what an earlier table left there.
std::vector<std::string> Values(int count) {
    return std::vector<std::string>(FieldValues.begin() + 1, FieldValues.begin() + 1 + count);
}

// What a scan that keeps every record saw: per record its deletion flag and its values.
struct ScannedRecord {
    char deleted;
    std::vector<std::string> values;
    // Lets a whole record, flag and values together, be compared in one step with EXPECT_EQ or ==.
    bool operator==(const ScannedRecord&) const = default;
};
// The test callback accepts everything, so the second callback runs for each record reached. It
// can take the flag and values from the globals because the scan has made the accepted record
// current by then.
std::vector<ScannedRecord> ScanEveryRecord() {
    std::vector<ScannedRecord> seen;
    ScanTable(1, [](std::string_view, char) { return true; },
              [&] { seen.push_back({DbfTable.deletedFlag, Values(DbfTable.fieldCount)}); });
    return seen;
}

// How many records a scan hands to its test.
int32_t RecordsLookedAt(int field = 1) {
    int32_t looked = 0;
    // The comma expression counts first and then returns false, so no record is accepted and the
    // second callback has nothing to do. What the globals hold afterwards therefore comes from the
    // scan itself.
    ScanTable(field, [&](std::string_view, char) { return ++looked, false; }, [] {});
    return looked;
}

// Covers the awkward descriptors: a numeric field with decimals, a name filling all 11 bytes, and
// a field of length 0 that takes no room in the record.
const DbfFields personFields = {
    {"NAME", 'C', 12}, {"EGN", 'C', 10}, {"SUM", 'N', 8, 2}, {"ELEVENBYTES", 'C', 3}, {"Z", 'C', 0}};

// Descriptor values must land in the arrays from index 1. Offsets count from 1 too, with the
// deletion byte at 1: NAME starts at 2, EGN at 2 + 12 = 14, SUM at 14 + 10 = 24.
TEST_F(TableReader, OpenReadsHeaderAndDescriptors) {
    std::string bytes = TableBytes(personFields, {{false, {"A"}}, {false, {"B"}}});
    // Byte 76 lies in the second descriptor: 32 for the file header, 32 for the first descriptor,
    // then 12. If the reader believed this stored address, EGN would not come out at offset 14.
    PutLe32(bytes, 32 + 32 + 12, 0x7F7F7F7F);   // a stored field address: positions are computed
    OpenTable(Put(bytes));
    const DbfTableData& t = DbfTable;
    EXPECT_TRUE(t.isOpen);
    EXPECT_EQ(t.recordCount, 2);
    // 193 bytes: the 32-byte header, five descriptors of 32 bytes and the closing 0x0D.
    EXPECT_EQ(t.headerLength, 32 + 5 * 32 + 1);
    EXPECT_EQ(t.recordLength, 1 + 12 + 10 + 8 + 3);
    ASSERT_EQ(t.fieldCount, 5);
    const struct { const char* name; char type; int length, decimals, offset; } expected[] = {
        {"NAME", 'C', 12, 0, 2},      {"EGN", 'C', 10, 0, 14}, {"SUM", 'N', 8, 2, 24},
        {"ELEVENBYTE", 'C', 3, 0, 32},   // 11 name bytes without a NUL: the first 10
        {"Z", 'C', 0, 0, 35},
    };
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const auto& e = expected[k - 1];
        EXPECT_EQ(t.fieldName[k], e.name);
        EXPECT_EQ(t.fieldType[k], e.type);
        EXPECT_EQ(t.fieldLength[k], e.length);
        EXPECT_EQ(t.fieldDecimals[k], e.decimals);
        EXPECT_EQ(t.fieldOffset[k], e.offset);
    }
    CloseTable();
    EXPECT_FALSE(DbfTable.isOpen);
}

TEST_F(TableReader, RecordsStartAtTheStoredHeaderLength) {
    // Some writers leave room after the 0x0D; the records start where the header says.
    const DbfFields fields = {{"F", 'C', 4}};
    std::string bytes = TableBytes(fields, {{false, {"ABCD"}}});
    // The plain header is 65 bytes, so the five extra bytes go in right after its 0x0D and the
    // first record moves to byte 70. A reader that computed the start from the field count would
    // take the filler for the record.
    bytes.insert(32 + 32 + 1, "\x0D\x0D\x0D\x0D\x0D");
    PutLe16(bytes, 8, 32 + 32 + 1 + 5);
    OpenTable(Put(bytes));
    ReadRecord(1);
    EXPECT_EQ(FieldValues[1], "ABCD");
}

TEST_F(TableReader, RecordsComeBackAsStored) {
    // The length is given because a string built from the literal alone would stop at the NUL and
    // be empty.
    const std::string nul("\0", 1);
    const std::string bytes = TableBytes(personFields, {
        {false, {"IVAN", "8001011234", "12.50", "xyz"}},
        {true, {"DELETED", "0000000000", "", "abc"}},
        {false, {"AB" + nul + nul + "C" + nul, "          ", nul + nul + nul + nul + nul + nul + nul + nul, ""}},
    });
    const struct { const char* name; int32_t n; char deleted; std::vector<std::string> values; } cases[] = {
        {"a live record, trailing blanks kept", 1, ' ',
         {"IVAN        ", "8001011234", "   12.50", "xyz", ""}},
        {"a deleted record is split as usual", 2, '*',
         {"DELETED     ", "0000000000", "        ", "abc", ""}},
        {"NUL bytes come back as blanks, blanks as blanks", 3, ' ',
         {"AB  C       ", "          ", "        ", "   ", ""}},
    };
    OpenTable(Put(bytes));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadRecord(c.n);
        EXPECT_EQ(DbfTable.deletedFlag, c.deleted);
        EXPECT_EQ(Values(5), c.values);
    }
    // The last ReadRecord left record 3 current, yet the scan has to begin again at record 1 and
    // give the same flags and values as the single reads.
    const std::vector<ScannedRecord> scanned = ScanEveryRecord();
    ASSERT_EQ(scanned.size(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (scanned)");
        EXPECT_EQ(scanned[static_cast<size_t>(c.n - 1)], (ScannedRecord{c.deleted, c.values}));
    }
    CloseTable();
}

TEST_F(TableReader, ReadRecordFillsTheRecordBuffer) {
    OpenTable(Put(TableBytes({{"F", 'C', 3}}, {{true, {"XYZ"}}})));
    ReadRecord(1);
    // The buffer is also used from index 1: the deletion byte sits at 1 and the field's bytes
    // follow from 2.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&DbfTable.recordBuffer[1]), 4), "*XYZ");
}

TEST_F(TableReader, ZeroRecordsOpenNormally) {
    OpenTable(Put(TableBytes(personFields, {})));
    EXPECT_EQ(DbfTable.recordCount, 0);
    EXPECT_EQ(DbfTable.fieldCount, 5);
    CloseTable();
}

TEST_F(TableReader, ReadingARecordAgainGivesTheSameValues) {
    std::vector<TableRow> records;
    for (int i = 1; i <= 30; ++i) records.push_back({i % 4 == 0, {"R" + std::to_string(i)}});
    OpenTable(Put(TableBytes({{"F", 'C', 6}}, records)));
    // Goes backwards, forwards and back to 7 again, so a result that depended on reading in file
    // order would show. Every fourth record is deleted, which makes the flag change along the way,
    // though only 30 and its neighbours are visited.
    for (int32_t n : {7, 3, 30, 7, 1, 7}) {
        SCOPED_TRACE(n);
        ReadRecord(n);
        EXPECT_EQ(TrimBlanks(FieldValues[1]), "R" + std::to_string(n));
        EXPECT_EQ(DbfTable.deletedFlag, n % 4 == 0 ? '*' : ' ');
    }
}

// A record cut short by the end of the file keeps, where no byte came, what the record read
// before it left; one that lies wholly beyond the end keeps everything but its deletion byte
// when it is read, and ends a scan before it.
TEST_F(TableReader, ShortRecordsKeepTheEarlierContent) {
    // Enough 100-byte records to fill about two of the largest scan blocks, so the record before
    // the last has to be remembered across a block change.
    const int overTwoBlocks = static_cast<int>(2 * MaxScanBlockBytes / 100);
    const struct { const char* name; int records; int recordLength; int cut; } cases[] = {
        {"last record cut by 5 bytes", 2, 20, 5},
        {"last record of a large table cut by 5 bytes (earlier record in another block)", overTwoBlocks, 100, 5},
        {"only the deletion byte of the last record", 3, 20, 19},
        {"last record missing altogether", 3, 20, 20},
    };
    for (bool scan : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scan ? " (scanned)" : ""));
            // One field fills the record except for its deletion byte, and each record repeats its
            // own letter, so every byte of the result shows which record it came from.
            const DbfFields fields = {{"F", 'C', static_cast<uint8_t>(c.recordLength - 1)}};
            std::vector<TableRow> records;
            for (int i = 0; i < c.records; ++i)
                records.push_back({true, {std::string(static_cast<size_t>(c.recordLength - 1), static_cast<char>('A' + i % 26))}});
            std::string bytes = TableBytes(fields, records);
            bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
            OpenTable(Put(bytes));
            const size_t kept = static_cast<size_t>(c.recordLength - c.cut);   // deletion byte included
            // A scan still hands over a record of which at least one byte is there, and stops
            // before one with none. ReadRecord instead goes through all the claimed numbers in
            // order, so the record before the last is what the buffer holds when the short one
            // arrives.
            if (scan) EXPECT_EQ(RecordsLookedAt(), c.records - (kept == 0 ? 1 : 0));
            else for (int32_t n = 1; n <= DbfTable.recordCount; ++n) ReadRecord(n);
            const char last = static_cast<char>('A' + (c.records - 1) % 26);
            const char before = static_cast<char>('A' + (c.records - 2) % 26);
            // With 2 records of 20 bytes cut by 5, 15 bytes of the last remain: the deletion byte
            // and 14 times B. The other 5 places keep A from record 1. With only the deletion byte
            // left, the whole value is the earlier record's.
            std::string expected = std::string(kept > 1 ? kept - 1 : 0, last);
            expected += std::string(static_cast<size_t>(c.recordLength - 1) - expected.size(), before);
            EXPECT_EQ(FieldValues[1], expected);
            // The scan's last record read is the one before the missing one, deleted like all.
            EXPECT_EQ(DbfTable.deletedFlag, kept > 0 || scan ? '*' : ' ');
            CloseTable();
        }
    }
}

TEST_F(TableReader, ARecordBeyondTheEndKeepsTheEarlierContent) {
    OpenTable(Put(TableBytes({{"F", 'C', 4}}, {{true, {"LAST"}}})));
    ReadRecord(1);
    // The file ends after record 1, so no byte arrives. The field keeps LAST, but the deletion
    // byte becomes a blank although record 1 was deleted.
    ReadRecord(1000);
    EXPECT_EQ(FieldValues[1], "LAST");
    EXPECT_EQ(DbfTable.deletedFlag, ' ');
    EXPECT_EQ(DbfTable.recordBuffer[1], ' ');
    CloseTable();
}

// A header that claims more records than the file holds: the scan stops at the first record
// of which no byte is there, and leaves the last record it read as the current one.
TEST_F(TableReader, AScanEndsAtTheFirstRecordBeyondTheEnd) {
    std::vector<TableRow> records;
    for (int i = 1; i <= 5; ++i) records.push_back({i == 5, {"R" + std::to_string(i)}});
    const struct { const char* name; uint32_t claimed; int cut; int32_t lookedAt; const char* last; } cases[] = {
        {"one record more than the file holds", 6, 0, 5, "R5 "},
        {"2^31 - 1 records", 0x7FFFFFFF, 0, 5, "R5 "},
        {"2^31 - 1 records, the last one cut short", 0x7FFFFFFF, 2, 5, "R4 "},   // "R" came, "5 " not
        {"2^31 - 1 records, the last one missing", 0x7FFFFFFF, 4, 4, "R4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = TableBytes({{"F", 'C', 3}}, records);
        // Bytes 4 to 7 of the header hold the record count. Only the claim changes here, the
        // records stay five, so the scan has to notice the end of the file itself.
        PutLe32(bytes, 4, c.claimed);
        bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
        OpenTable(Put(bytes));
        EXPECT_EQ(RecordsLookedAt(), c.lookedAt);
        EXPECT_EQ(FieldValues[1], c.last);
        EXPECT_EQ(DbfTable.deletedFlag, c.lookedAt == 5 ? '*' : ' ');
        // The flag is held twice, in deletedFlag and as the first byte of the buffer, and both
        // must describe the same record after the scan stops.
        EXPECT_EQ(DbfTable.recordBuffer[1], static_cast<uint8_t>(DbfTable.deletedFlag));
        CloseTable();
    }
}

TEST_F(TableReader, RecordNumbersOutsideTheFileFormatEndTheRun) {
    const struct { const char* name; int32_t n; int runError; } cases[] = {
        {"record 0", 0, ErrRangeCheck},
        {"a position past 32 bits", 600000, 215},   // 599999 records of 4096 bytes
    };
    const DbfFields fields = {{"F", 'C', 255}};
    std::string bytes = TableBytes(fields, {{false, {"x"}}});
    // The field needs only 256 bytes, but the header's record length decides positions. With 4096,
    // record 600000 would start at 65 + 599999 * 4096 = 2457595969, above the 32-bit limit of
    // 2147483647.
    PutLe16(bytes, 10, 4096);
    const std::string path = Put(bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTable(path);
        EXPECT_EQ(RunInProcess([&] { ReadRecord(c.n); }).exitCode, c.runError);
        // The run ended while the table was in use, so the reader is reset before the next case
        // opens it again.
        ResetTableReader();
    }
}

TEST_F(TableReader, AScanOfAFileBeyond32BitPositionsEndsTheRun) {
    // 600000 records of 4096 bytes over a sparse file of more than 2 GiB: the records up to the
    // last 32-bit position are looked at, the next one ends the run.
    std::string bytes = TableBytes({{"F", 'C', 255}}, {});
    PutLe16(bytes, 10, 4096);
    PutLe32(bytes, 4, 600000);
    const std::string path = Put(bytes);
    // The file reaches two records past 2^31 bytes, so the next record's bytes are there and the
    // scan cannot stop merely because the file ends.
    std::filesystem::resize_file(world.Home() + "/T.DBF", (uint64_t{1} << 31) + 2 * 4096);
    OpenTable(path);
    int32_t looked = 0;
    const ProgramEnded ended = RunInProcess([&] {
        ScanTable(1, [&](std::string_view, char) { return ++looked, false; }, [] {});
    });
    EXPECT_EQ(ended.exitCode, 215);
    // With a 65-byte header this is (2147483647 - 65) / 4096 + 1 = 524288. Record 524288 starts at
    // 2147479617, still within 32 bits; the one after it would start at 2147483713.
    EXPECT_EQ(looked, static_cast<int32_t>((int64_t{INT32_MAX} - DbfTable.headerLength) / 4096 + 1));
}

TEST_F(TableReader, FieldsBeyondTheRecordTakeTheBufferContent) {
    // A header whose record is shorter than its fields: the bytes past the record are what the
    // record buffer held, never the next record's.
    std::string first = TableBytes({{"F", 'C', 8}}, {{false, {"12345678"}}});
    OpenTable(Put(first, "A"));
    // Fills the buffer with 12345678 behind the deletion byte. Table B overwrites only the first
    // four of those, which gives abcd5678.
    ReadRecord(1);
    CloseTable();
    std::string bytes = TableBytes({{"F", 'C', 8}}, {{false, {"abcd"}}, {false, {"efgh"}}});
    PutLe16(bytes, 10, 5);   // records of 5 bytes: the deletion byte and 4 of the 8
    OpenTable(Put(bytes, "B"));
    ReadRecord(1);
    EXPECT_EQ(FieldValues[1], "abcd5678");
    CloseTable();
    // Table A is read again so that the scan starts from the same buffer content as the single
    // read did, not from what table B left.
    OpenTable(Put(first, "A"));
    ReadRecord(1);
    CloseTable();
    OpenTable(Put(bytes, "B"));
    const std::vector<ScannedRecord> scanned = ScanEveryRecord();
    ASSERT_EQ(scanned.size(), 2u);
    EXPECT_EQ(scanned[0].values, std::vector<std::string>{"abcd5678"});
    CloseTable();
}

TEST_F(TableReader, FewerFieldsLeaveTheLaterValuesOfTheEarlierTable) {
    OpenTable(Put(TableBytes(NumberedFields(3, 2), {{false, {"aa", "bb", "cc"}}}), "WIDE"));
    ReadRecord(1);
    CloseTable();
    OpenTable(Put(TableBytes(NumberedFields(1, 2), {{false, {"xx"}}}), "NARROW"));
    ReadRecord(1);
    EXPECT_EQ(DbfTable.fieldCount, 1);
    // Asks for three values although the open table has one field: opening and reading the narrow
    // table replaces value 1 and leaves 2 and 3 alone.
    EXPECT_EQ(Values(3), (std::vector<std::string>{"xx", "bb", "cc"}));
}

TEST_F(TableReader, AScanSeesWhatReadRecordSees) {
    // Records of an odd length over several blocks, some deleted, the last one cut short.
    const DbfFields fields = {{"A", 'C', 7}, {"B", 'C', 30}, {"C", 'N', 5}};
    std::vector<TableRow> records;
    // A record takes 1 + 7 + 30 + 5 = 43 bytes, which does not divide the power-of-two block sizes
    // below, so records do not line up with those sizes.
    for (size_t i = 0; i < 3 * MaxScanBlockBytes / 43; ++i)
        records.push_back({i % 7 == 0, {std::to_string(i * 7919), "NAME " + std::to_string(i), std::to_string(i % 1000)}});
    std::string bytes = TableBytes(fields, records);
    // Takes field C and the last 6 bytes of field B from the last record. Its C is therefore the
    // one of the record before it, and the scan has to arrive at the same mixture as ReadRecord.
    bytes.resize(bytes.size() - 11);
    const std::string path = Put(bytes);
    std::vector<ScannedRecord> read;
    OpenTable(path);
    for (int32_t n = 1; n <= DbfTable.recordCount; ++n) {
        ReadRecord(n);
        read.push_back({DbfTable.deletedFlag, Values(3)});
    }
    CloseTable();
    // The outcome must not depend on how much the scan reads at a time, so the same file is
    // scanned with three block sizes against one list of single reads.
    for (size_t blockBytes : {size_t{32 * 1024}, size_t{64 * 1024}, size_t{128 * 1024}}) {
        SCOPED_TRACE(blockBytes);
        OpenTable(path);
        DbfTable.scanBlockBytes = blockBytes;
        // The deletion byte and field 2 as the test sees them, against the record read whole.
        int32_t n = 0;
        bool same = true;
        ScanTable(
            2,
            [&](std::string_view value, char deletion) {
                // n is raised here, before the record is judged, so the second callback finds the
                // same record at n - 1.
                const ScannedRecord& r = read.at(static_cast<size_t>(n++));
                same = same && deletion == r.deleted && std::string(value) == r.values[1];
                // Accepts every fifth record only. Those in between are judged on one field, yet
                // they must leave the later accepted records and the final state as if each had
                // been read whole.
                return n % 5 == 0;
            },
            [&] { same = same && (ScannedRecord{DbfTable.deletedFlag, Values(3)}) == read.at(static_cast<size_t>(n - 1)); });
        EXPECT_TRUE(same);
        EXPECT_EQ(n, static_cast<int32_t>(read.size()));
        EXPECT_EQ(Values(3), read.back().values) << "the last record read is the current one";
        CloseTable();
    }
}

// The callback receives the bytes of the chosen field as stored, NULs included, whereas
// FieldValues has blanks in their place. For field 3, which the open table lacks, it receives the
// cc that the wide table left.
TEST_F(TableReader, AScanLooksAtTheFieldItIsGiven) {
    OpenTable(Put(TableBytes(NumberedFields(3, 2), {{false, {"aa", "bb", "cc"}}}), "WIDE"));
    ReadRecord(1);
    CloseTable();
    const std::string nul("\0", 1);
    OpenTable(Put(TableBytes(NumberedFields(2, 3), {{false, {"x" + nul + "y", "zzz"}}, {true, {"uuu", "vvv"}}}), "NARROW"));
    const struct { const char* name; int field; std::vector<std::string> values; } cases[] = {
        {"field 1, NUL bytes as stored", 1, {"x" + nul + "y", "uuu"}},
        {"field 2", 2, {"zzz", "vvv"}},
        {"a field the table lacks: what the earlier table left", 3, {"cc", "cc"}},
        {"field 0: none", 0, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> values;
        std::string deletions;
        ScanTable(c.field, [&](std::string_view value, char deletion) {
            // A string_view does not own its characters, so the value is copied before the scan
            // moves on.
            values.emplace_back(value);
            deletions += deletion;
            return false;
        }, [] {});
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(deletions, " *");
    }
    CloseTable();
}

TEST_F(TableReader, AfterAScanTheLastRecordReadIsCurrent) {
    OpenTable(Put(TableBytes({{"F", 'C', 3}}, {{false, {"one"}}, {false, {"two"}}})));
    EXPECT_EQ(RecordsLookedAt(), 2);
    EXPECT_EQ(FieldValues[1], "two");
    // Index 2 is the first byte after the deletion byte. Buffer and values both stand at the
    // second record although the scan accepted none, and the values survive closing.
    EXPECT_EQ(DbfTable.recordBuffer[2], 't');
    CloseTable();
    EXPECT_EQ(FieldValues[1], "two");
}

TEST_F(TableReader, TheExtensionIsAddedAndTheNameFoundWhateverItsCase) {
    WriteFileBytes(world.Home() + "/regs/fda_re04.dbf", TableBytes({{"F", 'C', 2}}, {{false, {"ok"}}}));
    OpenTable("C:\\REGS\\FDA_RE04");
    ReadRecord(1);
    EXPECT_EQ(FieldValues[1], "ok");
}

// Starts from a sound table of two 5-byte fields, with a 97-byte header and 11-byte records, and
// lets the caller spoil one thing, so a case fails for the reason it names.
std::string Damaged(const std::function<void(std::string&)>& spoil) {
    std::string bytes = TableBytes(NumberedFields(2, 5), {{false, {"abc", "def"}}});
    spoil(bytes);
    return bytes;
}

// The two lengths are read as signed 16-bit numbers, so 0xFFFF is reported as -1 and 0x8000 as
// -32768. The field total is checked as well as the stored length: 17 fields of 255 bytes give 1 +
// 4335 = 4336, although that header claims 100.
TEST_F(TableReader, DamagedTablesEndTheRun) {
    // `explained`: how the line that says what failed ends, after the table's name and path.
    const struct { const char* name; std::string bytes; int runError; const char* explained; } cases[] = {
        {"an empty file", "", ErrReadPastEnd, " ends inside its header"},
        {"the header alone", Damaged([](std::string& b) { b.resize(32); }), ErrReadPastEnd, " ends inside its header"},
        {"ends inside a descriptor", Damaged([](std::string& b) { b.resize(40); }), ErrReadPastEnd, " ends inside its header"},
        {"ends after a descriptor, no 0x0D", Damaged([](std::string& b) { b.resize(64); }), ErrReadPastEnd,
         " ends inside its header"},
        {"record length 0", Damaged([](std::string& b) { PutLe16(b, 10, 0); }), ErrRangeCheck,
         " has a damaged header (record length 0)"},
        {"record length 4097", Damaged([](std::string& b) { PutLe16(b, 10, 4097); }), ErrRangeCheck,
         ": records of 4097 bytes, at most 4096 are read"},
        {"record length 0xFFFF", Damaged([](std::string& b) { PutLe16(b, 10, 0xFFFF); }), ErrRangeCheck,
         " has a damaged header (record length -1)"},
        {"negative header length", Damaged([](std::string& b) { PutLe16(b, 8, 0x8000); }), ErrRangeCheck,
         " has a damaged header (header length -32768)"},
        {"header length 0xFFFF", Damaged([](std::string& b) { PutLe16(b, 8, 0xFFFF); }), ErrRangeCheck,
         " has a damaged header (header length -1)"},
        {"both lengths out of range: the header's is named", Damaged([](std::string& b) {
             // Both values would be refused on their own, so the expected text fixes the order of
             // the checks: header length first, then record length.
             PutLe16(b, 8, 0xFFFF);
             PutLe16(b, 10, 0);
         }), ErrRangeCheck, " has a damaged header (header length -1)"},
        {"129 descriptors", TableBytes(NumberedFields(129), {}), ErrRangeCheck, ": 129 fields, at most 128 are read"},
        {"a field ending beyond position 4096",
         [] { std::string b = TableBytes(NumberedFields(17, 255), {}); PutLe16(b, 10, 100); return b; }(),
         ErrRangeCheck, ": records of 4336 bytes, at most 4096 are read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put(c.bytes);
        const ProgramEnded ended = RunInProcess([&] { OpenTable(path); });
        EXPECT_EQ(ended.exitCode, c.runError);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(ended.message.rfind("Runtime error " + std::to_string(c.runError) + " at ", 0), 0u) << ended.message;
        EXPECT_TRUE(ended.explanation.ends_with(".DBF (" + ShownHostPath(world.Home() + "/T.DBF") + ")" + c.explained + "\n"))
            << ended.explanation;
        ResetTableReader();
    }
}

// The largest tables still accepted, one step below the refused ones. 16 fields of 255 bytes and
// one of 15 make 4095, and the deletion byte brings the record to exactly 4096.
TEST_F(TableReader, TablesAtTheLimitsOpen) {
    const struct { const char* name; DbfFields fields; int recordLength; } cases[] = {
        {"128 descriptors", NumberedFields(128), 129},
        {"fields ending at position 4096", [] { DbfFields f = NumberedFields(16, 255); f.push_back({"L", 'C', 15}); return f; }(), 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTable(Put(TableBytes(c.fields, {{false, {}}})));
        EXPECT_EQ(DbfTable.fieldCount, static_cast<int16_t>(c.fields.size()));
        EXPECT_EQ(DbfTable.recordLength, c.recordLength);
        ReadRecord(1);
        // The row was given no values, so its fields are blanks. Checking the last one shows that
        // reading reaches the final field and its full length.
        EXPECT_EQ(FieldValues[DbfTable.fieldCount], std::string(c.fields.back().length, ' '));
        CloseTable();
    }
}

// The reason at the end of each line is the system's own.
TEST_F(TableReader, TablesThatCannotBeOpenedEndTheRunWithTheirDosCode) {
    // A directory with a table's name exists on disk, so it is refused for what it is and not as a
    // missing file.
    MakeDirs(world.Home() + "/DIR.DBF");
    // `explained`: what the line that says what failed holds, up to the reason.
    const struct { const char* name; std::string path; int runError; std::string explained; } cases[] = {
        {"a table that does not exist", "C:\\MISSING", DosFileNotFound,
         "cannot open C:\\MISSING.DBF (" + ShownHostPath(world.Home() + "/MISSING.DBF") + "): "},
        {"a directory that does not exist", "C:\\NODIR\\T", DosPathNotFound,
         "cannot open C:\\NODIR\\T.DBF (" + ShownHostPath(world.Home() + "/NODIR/T.DBF") + "): "},
        {"a directory named like a table", "C:\\DIR", DosAccessDenied,
         "C:\\DIR.DBF (" + ShownHostPath(world.Home() + "/DIR.DBF") + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramEnded ended = RunInProcess([&] { OpenTable(c.path); });
        EXPECT_EQ(ended.exitCode, c.runError);
        const size_t at = ended.explanation.find(c.explained);
        EXPECT_NE(at, std::string::npos) << ended.explanation;
        // The extra 1 allows for the closing newline: a line that stopped right after the expected
        // text, without a reason, would fail.
        EXPECT_GT(ended.explanation.size(), at + c.explained.size() + 1) << "a reason follows";
        EXPECT_FALSE(DbfTable.isOpen);
        ResetTableReader();
    }
}

// The reader only reads: a table its owner made read-only (for root, immutable too) is read
// like any other, so a clerk who may only read the register can search it.
TEST_F(TableReader, AReadOnlyTableIsRead) {
    // Kept in a named variable so that it lives until the end of the test, past the reading and
    // closing.
    const UnwritableFile readOnly(world.Home() + "/RO.DBF", TableBytes({{"F", 'C', 3}}, {{false, {"abc"}}}));
    OpenTable("C:\\RO");
    EXPECT_EQ(DbfTable.recordCount, 1);
    ReadRecord(1);
    EXPECT_EQ(FieldValues[1], "abc");
    CloseTable();
}

// A caller that says more about a table it cannot open takes the failure over.
TEST_F(TableReader, AnOpenFailureCanBeReportedToTheCaller) {
    // The start value -1 is neither a code expected here nor 0, so the checks show that OpenTable
    // writes the result on failure and on success alike. With the pointer given, a failed open
    // returns to the caller, hence no RunInProcess.
    int error = -1;
    OpenTable("C:\\MISSING", &error);
    EXPECT_EQ(error, DosFileNotFound);
    EXPECT_FALSE(DbfTable.isOpen);
    error = -1;
    OpenTable(Put(TableBytes({{"F", 'C', 1}}, {})), &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(DbfTable.isOpen);
}

}  // namespace
