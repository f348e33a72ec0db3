// The table reader. A table is read ahead in blocks of whole records, and a record that lies
// whole inside the block is handed out in place, so a scan costs one read() per block and no
// copy of a record the caller only glances at. Every observable result is that of reading each
// record on its own: a record cut short by the end of the file keeps, in the positions it does
// not reach, what the previous record left in recordBuffer.
#include "dbf/dbf.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr uint8_t DescriptorsEnd = 0x0D;
constexpr size_t HeaderBytes = 32;
constexpr size_t DescriptorBytes = 32;
constexpr size_t MaxNameBytes = 10;

DbfTableData& t = DbfTable;

int16_t Le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
                                | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// A record handed out in place moves into recordBuffer before the block is read over or the
// buffer is written: a later record cut short builds on it.
void SettleRecordBuffer() {
    if (!t.recordInBlock) return;
    std::memcpy(t.recordBuffer.data() + 1, t.recordInBlock, static_cast<size_t>(t.recordLength));
    t.recordInBlock = nullptr;
}

bool BlockHolds(int64_t position, size_t n) {
    return position >= t.blockStart && position + static_cast<int64_t>(n) <= t.blockEnd;
}

// Blocks are read with read(), not mmap: the register's own system may rewrite a table while
// we scan, and a mapped file that shrinks ends the process with SIGBUS. The kernel's copy into
// the block is most of the cost of a scan, and the block size decides it. bench_search, one key
// over the 1,000,000-record sample register, as a multiple of a plain read of the same files
// (15-core AMD EPYC VM, 512 KiB L2): 32 KiB blocks 1.58 x, 64 KiB 1.43 x, 128 KiB 1.35 x,
// 256 KiB 1.31 x, 1 MiB 1.32 x. Where a block outside L2 doubles the copy (1 MiB at 2.2 x
// there), 128 KiB measured 1.18 x: 128 KiB stays inside L2 on both, so that is the size.
void ReadBlock(int64_t position, size_t size) {
    SettleRecordBuffer();
    if (position != t.filePosition) SeekHostFile(t.file, position);
    t.blockStart = position;
    t.blockEnd = position + static_cast<int64_t>(ReadHostFile(t.file, DbfBlock.data(), size));
    t.filePosition = t.blockEnd;
}

// Of n bytes from `position`, how many the block has; `position` is inside the block or at its
// start (where a read at the end of the file leaves it empty).
size_t BytesInBlock(int64_t position, size_t n) {
    return std::min(n, static_cast<size_t>(t.blockEnd - position));
}

// Up to n bytes of the file from `position` into `out`; returns how many the file had. The
// rest of `out` keeps what it held.
size_t CopyBytesAt(int64_t position, uint8_t* out, size_t n) {
    if (!BlockHolds(position, n)) ReadBlock(position, ReadBlockBytes);
    const size_t got = BytesInBlock(position, n);
    std::memcpy(out, DbfBlock.data() + (position - t.blockStart), got);
    return got;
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
        if (CopyBytesAt(position, t.descriptorBuffer.data(), 1) == 0) RunError(ErrReadPastEnd);
        position += 1;
        if (t.descriptorBuffer[0] == DescriptorsEnd) break;
        position += static_cast<int64_t>(CopyBytesAt(position, t.descriptorBuffer.data() + 1, DescriptorBytes - 1));
        if (i > MaxFields) RunError(ErrRangeCheck);
        RecordField(i, fieldPosition);
        ++i;
    }
    t.fieldCount = static_cast<int16_t>(i - 1);
    return fieldPosition;
}

const uint8_t* CurrentRecord() {
    return t.recordInBlock ? t.recordInBlock : t.recordBuffer.data() + 1;
}

}  // namespace

void OpenTable(std::string_view path) {
    CloseTable();   // one table at a time
    t.isOpen = false;
    OpenHostFile(t.file, std::string(path) + ".DBF", OpenMode::ReadWrite);
    t.isOpen = true;
    t.filePosition = 0;
    t.blockStart = 0;
    t.blockEnd = 0;
    ReadTableHeader();
    const int fieldsEnd = ReadDescriptors() - 1;
    // These numbers position and size every later read: refuse a damaged table here. Checked
    // after the descriptors so that a file too short to hold them ends with the read error.
    if (t.headerLength < 0 || t.recordLength < 1 || t.recordLength > MaxRecordBytes
        || fieldsEnd > MaxRecordBytes)
        RunError(ErrRangeCheck);
    // Fields that reach past the record take bytes of recordBuffer's earlier content, which
    // only recordBuffer holds: such a table is never handed out in place.
    t.fieldsInRecord = fieldsEnd <= t.recordLength;
}

const uint8_t* FetchRecordFromFile(int32_t n) {
    if (n < 1) RunError(ErrRangeCheck);
    // Positions are 32-bit, as in the register's own format.
    const int64_t position = static_cast<int64_t>(n - 1) * t.recordLength + t.headerLength;
    if (position > std::numeric_limits<int32_t>::max()) RunError(ErrArithmeticOverflow);
    const auto length = static_cast<size_t>(t.recordLength);
    t.valuesPending = true;
    if (!BlockHolds(position, length))
        ReadBlock(position, std::max<size_t>(1, ReadBlockBytes / length) * length);
    if (BlockHolds(position, length) && t.fieldsInRecord) {
        t.recordInBlock = DbfBlock.data() + (position - t.blockStart);
        t.deletedFlag = static_cast<char>(t.recordInBlock[0]);
        return t.recordInBlock;
    }
    // Cut short by the end of the file (or not in place): built in recordBuffer, which the
    // block read has brought up to date.
    t.recordBuffer[1] = ' ';
    std::memcpy(t.recordBuffer.data() + 1, DbfBlock.data() + (position - t.blockStart),
                BytesInBlock(position, length));
    t.deletedFlag = static_cast<char>(t.recordBuffer[1]);
    return t.recordBuffer.data() + 1;
}

int32_t RecordsInPlace(int32_t n, const uint8_t*& first) {
    // Never past the 32-bit positions that FetchRecord refuses.
    constexpr int64_t lastPosition = std::numeric_limits<int32_t>::max();
    const int64_t position = static_cast<int64_t>(n - 1) * t.recordLength + t.headerLength;
    if (n < 1 || !t.fieldsInRecord || position > lastPosition
        || !BlockHolds(position, static_cast<size_t>(t.recordLength)))
        return 0;
    first = DbfBlock.data() + (position - t.blockStart);
    const int64_t count = std::min((t.blockEnd - position) / t.recordLength,
                                   (lastPosition - position) / t.recordLength + 1);
    return static_cast<int32_t>(std::min<int64_t>(count, lastPosition - n + 1));
}

void SplitRecord() {
    const uint8_t* record = CurrentRecord();
    for (int k = 1; k <= t.fieldCount; ++k) {
        std::string& value = FieldValues[k];
        value.assign(reinterpret_cast<const char*>(record + t.fieldOffset[k] - 1), t.fieldLength[k]);
        std::replace(value.begin(), value.end(), '\0', ' ');
    }
    t.valuesPending = false;
}

void ReadRecord(int32_t n) {
    FetchRecord(n);
    SettleRecordBuffer();
    SplitRecord();
}

void CloseTable() {
    // After a scan FieldValues hold the last record read, as they would had every record been
    // split.
    if (t.valuesPending) SplitRecord();
    SettleRecordBuffer();
    t.blockEnd = t.blockStart;
    if (t.isOpen) CloseHostFile(t.file);
    t.isOpen = false;
}

void ResetTableReader() {
    if (t.isOpen) CloseHostFile(t.file);
    t = DbfTableData{};
    for (std::string& value : FieldValues) value.clear();
}
