// The table reader. A table is read ahead in blocks of whole pages, and a scan looks at the
// records that lie whole inside the block where they are, so it costs one read() per block and
// no copy of a record it only glances at. Every observable result is that of reading each
// record on its own: a record cut short by the end of the file keeps, in the positions it does
// not reach, what the previous record left in recordBuffer.
#include "dbf/dbf.h"
#include "platform/explain.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

constexpr uint8_t DescriptorsEnd = 0x0D;
constexpr size_t HeaderBytes = 32;
constexpr size_t DescriptorBytes = 32;
constexpr size_t MaxNameBytes = 10;
// Record positions are 32-bit, as in the register's own format.
constexpr int64_t LastPosition = std::numeric_limits<int32_t>::max();

DbfTableData& t = DbfTable;

// Blocks are read from file positions on a page boundary, whole pages at a time, as cat reads:
// the kernel then copies whole pages into the block, which costs less than a copy of a page's
// tail and the next page's head to every read. A record that lies across two blocks is put
// together in recordBuffer.
constexpr size_t PageBytes = 4096;
alignas(PageBytes) std::array<uint8_t, MaxScanBlockBytes> block;

// The read-ahead block of the open table and where the reader stands in it.
struct BlockCursor {
    // block holds file bytes [blockStart, blockEnd).
    int64_t blockStart = 0;
    int64_t blockEnd = 0;
    // The current record while it lies in the block; it reaches recordBuffer only when
    // something needs it there (the block is read over, a record is built, the scan ends).
    const uint8_t* recordInBlock = nullptr;
    bool valuesPending = false;   // FieldValues not yet split from the current record
    bool fieldsInRecord = true;   // every field ends within recordLength
};
BlockCursor cursor;

int16_t Le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
                                | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

int64_t RecordPosition(int32_t n) { return static_cast<int64_t>(n - 1) * t.recordLength + t.headerLength; }

bool InBlock(const uint8_t* p) {
    return !std::less<>{}(p, block.data()) && std::less<>{}(p, block.data() + block.size());
}

// A record looked at in place moves into recordBuffer before the block is read over or the
// buffer is written: a later record cut short builds on it.
void SettleRecordBuffer() {
    if (!cursor.recordInBlock) return;
    std::memcpy(t.recordBuffer.data() + 1, cursor.recordInBlock, static_cast<size_t>(t.recordLength));
    cursor.recordInBlock = nullptr;
}

bool BlockHolds(int64_t position, size_t n) {
    return position >= cursor.blockStart && position + static_cast<int64_t>(n) <= cursor.blockEnd;
}

// Blocks are read with pread(), not mmap: the register's own system may rewrite a table while
// we scan, and a mapped file that shrinks ends the process with SIGBUS. The kernel's copy into
// the block is most of the cost of a scan; its size is chosen by bench_search's sweep. The
// block read is the one that holds `position`.
void ReadBlockAt(int64_t position) {
    SettleRecordBuffer();
    const size_t size = std::clamp(t.scanBlockBytes, static_cast<size_t>(MaxRecordBytes), MaxScanBlockBytes);
    cursor.blockStart = position - position % static_cast<int64_t>(PageBytes);
    cursor.blockEnd = cursor.blockStart + static_cast<int64_t>(ReadHostFileAt(t.file, cursor.blockStart, block.data(), size));
}

const uint8_t* BlockBytesAt(int64_t position) { return block.data() + (position - cursor.blockStart); }

// Up to n bytes of the file from `position` into `out`, from as many blocks as they lie in;
// returns how many the file had. The rest of `out` keeps what it held.
size_t CopyBytesAt(int64_t position, uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        if (!BlockHolds(position, 1)) ReadBlockAt(position);
        if (!BlockHolds(position, 1)) break;   // the end of the file
        const size_t part = std::min(n - got, static_cast<size_t>(cursor.blockEnd - position));
        std::memcpy(out + got, BlockBytesAt(position), part);
        got += part;
        position += static_cast<int64_t>(part);
    }
    return got;
}

// Why a table is refused: the field count its header length gives (dBase: 32 bytes a field
// after the 32-byte header and the end mark), and the record length beyond what is read.
std::string FieldLimitText() {
    const int declared = (t.headerLength - static_cast<int>(HeaderBytes) - 1) / static_cast<int>(DescriptorBytes);
    return ": " + (declared > MaxFields ? std::to_string(declared) : "more than " + std::to_string(MaxFields)) +
           " fields, at most " + std::to_string(MaxFields) + " are read";
}

std::string RecordLimitText(int fieldsEnd) {
    const int length = std::max<int>(t.recordLength, fieldsEnd);
    if (t.headerLength < 0) return " has a damaged header (header length " + std::to_string(t.headerLength) + ")";
    if (t.recordLength < 1) return " has a damaged header (record length " + std::to_string(t.recordLength) + ")";
    return ": records of " + std::to_string(length) + " bytes, at most " + std::to_string(MaxRecordBytes) + " are read";
}

void ReadTableHeader() {
    CopyBytesAt(0, t.headerBuffer.data(), HeaderBytes);   // a shorter header is no error
    t.recordCount = Le32(&t.headerBuffer[4]);
    t.headerLength = Le16(&t.headerBuffer[8]);
    t.recordLength = Le16(&t.headerBuffer[10]);
}

void RecordField(int i, int& position) {
    const uint8_t* d = t.descriptorBuffer.data();
    size_t nameLength = 0;
    while (nameLength < MaxNameBytes && d[nameLength] != 0) ++nameLength;
    t.fieldName[i].assign(reinterpret_cast<const char*>(d), nameLength);
    t.fieldType[i] = static_cast<char>(d[11]);
    t.fieldLength[i] = d[16];
    t.fieldDecimals[i] = d[17];
    t.fieldOffset[i] = static_cast<int16_t>(position);
    position += d[16];
}

// Returns the position after the last field.
int ReadDescriptors() {
    int64_t position = HeaderBytes;
    int i = 1;
    int fieldPosition = 2;
    t.descriptorBuffer[0] = ' ';
    while (t.descriptorBuffer[0] != DescriptorsEnd) {
        if (CopyBytesAt(position, t.descriptorBuffer.data(), 1) == 0) RefuseTable(ErrReadPastEnd, " ends inside its header");
        position += 1;
        if (t.descriptorBuffer[0] == DescriptorsEnd) break;
        position += static_cast<int64_t>(CopyBytesAt(position, t.descriptorBuffer.data() + 1, DescriptorBytes - 1));
        if (i > MaxFields) RefuseTable(ErrRangeCheck, FieldLimitText());
        RecordField(i, fieldPosition);
        ++i;
    }
    t.fieldCount = static_cast<int16_t>(i - 1);
    return fieldPosition;
}

// Record n's bytes, r[0] the deletion byte: in place when the record lies whole in the block,
// else built in recordBuffer from what the file has (a record cut short keeps there what the
// record before it left). The block is read when it does not hold the record. nullptr when the
// file has no byte of the record at this moment; recordBuffer is then as it was.
const uint8_t* RecordBytes(int32_t n) {
    if (n < 1) RunError(ErrRangeCheck);
    const int64_t position = RecordPosition(n);
    if (position > LastPosition)
        RefuseTable(ErrArithmeticOverflow, ": record " + std::to_string(n) + " lies beyond 2 GiB, the largest table read");
    const auto length = static_cast<size_t>(t.recordLength);
    if (!BlockHolds(position, 1)) ReadBlockAt(position);
    if (BlockHolds(position, length) && cursor.fieldsInRecord) return BlockBytesAt(position);
    // Fields that reach past the record take bytes of recordBuffer's earlier content, which only
    // recordBuffer holds: such a record is built there too. The record before goes there first,
    // so that a record cut short builds on it.
    SettleRecordBuffer();
    if (CopyBytesAt(position, t.recordBuffer.data() + 1, length) == 0) return nullptr;
    return t.recordBuffer.data() + 1;
}

// How many records from n on lie whole in the block and may be looked at in place (0 when
// record n is not one of them); `first` is set to record n, the others follow recordLength
// bytes apart. Never past the 32-bit positions that RecordBytes refuses.
int32_t RecordsInPlace(int32_t n, const uint8_t*& first) {
    const int64_t position = RecordPosition(n);
    if (!cursor.fieldsInRecord || position > LastPosition || !BlockHolds(position, static_cast<size_t>(t.recordLength)))
        return 0;
    first = BlockBytesAt(position);
    const int64_t count = std::min((cursor.blockEnd - position) / t.recordLength,
                                   (LastPosition - position) / t.recordLength + 1);
    return static_cast<int32_t>(std::min<int64_t>(count, t.recordCount - n + 1));
}

// The record at `r` (in the block or in recordBuffer) becomes the current one.
void MakeCurrent(const uint8_t* r) {
    cursor.recordInBlock = InBlock(r) ? r : nullptr;
    t.deletedFlag = static_cast<char>(r[0]);
    cursor.valuesPending = true;
}

void SplitRecord() {
    const uint8_t* record = cursor.recordInBlock ? cursor.recordInBlock : t.recordBuffer.data() + 1;
    for (int k = 1; k <= t.fieldCount; ++k) {
        std::string& value = FieldValues[k];
        value.assign(reinterpret_cast<const char*>(record + t.fieldOffset[k] - 1), t.fieldLength[k]);
        std::replace(value.begin(), value.end(), '\0', ' ');
    }
    cursor.valuesPending = false;
}

// What the last record read leaves behind: recordBuffer and FieldValues hold it.
void SettleCurrentRecord() {
    if (cursor.valuesPending) SplitRecord();
    SettleRecordBuffer();
}

}  // namespace

void OpenTable(std::string_view path, int* error) {
    CloseTable();   // one table at a time
    t.isOpen = false;
    OpenHostFile(t.file, std::string(path) + ".DBF", OpenMode::Read, error);
    if (error && *error) return;
    t.isOpen = true;
    cursor.blockStart = 0;
    cursor.blockEnd = 0;
    ReadTableHeader();
    const int fieldsEnd = ReadDescriptors() - 1;
    // These numbers position and size every later read: refuse a damaged table here. Checked
    // after the descriptors so that a file too short to hold them ends with the read error.
    if (t.headerLength < 0 || t.recordLength < 1 || t.recordLength > MaxRecordBytes
        || fieldsEnd > MaxRecordBytes)
        RefuseTable(ErrRangeCheck, RecordLimitText(fieldsEnd));
    cursor.fieldsInRecord = fieldsEnd <= t.recordLength;
}

void ReadRecord(int32_t n) {
    const uint8_t* record = RecordBytes(n);
    if (record) {
        MakeCurrent(record);
    } else {
        SettleRecordBuffer();
        t.recordBuffer[1] = ' ';   // nothing came: the rest keeps the earlier content
        MakeCurrent(t.recordBuffer.data() + 1);
    }
    SettleCurrentRecord();
}

ScannedField BeginScan(int field) {
    if (field < 0 || field > MaxFields) RunError(ErrRangeCheck);
    const std::string_view earlierValue = FieldValues[static_cast<size_t>(field)];
    if (field < 1 || field > t.fieldCount) return {false, 0, 0, earlierValue};
    return {true, static_cast<size_t>(t.fieldOffset[field] - 1), t.fieldLength[field], earlierValue};
}

// A block at a time: the records that lie in the block are looked at in place, a record cut
// short by the end of the file is built in recordBuffer and looked at alone.
int32_t NextScanRun(int32_t n, const uint8_t*& first) {
    if (n > t.recordCount) return 0;
    if (const int32_t run = RecordsInPlace(n, first)) return run;
    first = RecordBytes(n);
    if (!first) return 0;
    PresentWhileWorking();
    return std::max(1, RecordsInPlace(n, first));
}

void KeepScannedRecord(const uint8_t* record) {
    MakeCurrent(record);
    SplitRecord();
}

void EndScanRun(const uint8_t* last) { MakeCurrent(last); }

void EndScan() { SettleCurrentRecord(); }

void RefuseTable(int code, std::string_view why, std::source_location at) {
    NoteFileProblem("", t.file.name, t.file.hostPath, why);
    RunError(code, at);
}

void CloseTable() {
    SettleCurrentRecord();
    cursor.blockEnd = cursor.blockStart;
    if (t.isOpen) CloseHostFile(t.file);
    t.isOpen = false;
}

void ResetTableReader() {
    if (t.isOpen) CloseHostFile(t.file);
    t = DbfTableData{};
    cursor = BlockCursor{};
    for (std::string& value : FieldValues) value.clear();
}
