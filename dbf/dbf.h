// dbf.h - the table reader. Owns DbfTable and FieldValues: one open table at a time, storage
// taken once and reused by every table. Reads only; a damaged table ends the run through
// RunError, never with a crash or a half-read record.
//
// Little-endian. Header 32 bytes (4 recordCount, 8 headerLength, 10 recordLength); 32-byte
// descriptors (0 name, 11 type, 16 length, 17 decimals) up to a 0x0D; record n at
// headerLength + (n-1) * recordLength, its byte 0 the deletion mark ("*" deleted).
//
// Callers open a table, fetch records 1..recordCount in order and close it. ReadRecord gives
// the whole record as field strings; a scan that looks at one field takes FetchRecord instead
// and compares on the record's bytes, splitting only the records it keeps.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int MaxFields = 128;
inline constexpr int MaxRecordBytes = 4096;
// Whole records are read ahead in blocks of about this size (why this size: ReadBlock in
// dbf.cpp).
inline constexpr size_t ReadBlockBytes = 128 * 1024;
static_assert(ReadBlockBytes >= MaxRecordBytes, "a block holds at least one record");

struct DbfTableData {
    bool isOpen = false;
    HostFile file;
    int32_t recordCount = 0;
    int16_t headerLength = 0;
    int16_t recordLength = 0;
    int16_t fieldCount = 0;
    // Per field, [0] unused: fields count from 1.
    std::array<std::string, MaxFields + 1> fieldName;   // up to 10 bytes
    std::array<char, MaxFields + 1> fieldType{};
    std::array<uint8_t, MaxFields + 1> fieldLength{};
    std::array<uint8_t, MaxFields + 1> fieldDecimals{};
    std::array<int16_t, MaxFields + 1> fieldOffset{};   // position in recordBuffer
    // [0] unused: positions count from 1, position 1 is the deletion byte. A record cut short
    // by the end of the file leaves the positions it does not reach as they were.
    std::array<uint8_t, MaxRecordBytes + 1> recordBuffer{};
    char deletedFlag = ' ';
    // The header and descriptor buffers keep their bytes between reads too: a short read
    // leaves the rest as the last read left it.
    std::array<uint8_t, 32> headerBuffer{};
    std::array<uint8_t, 32> descriptorBuffer{};

    // DbfBlock holds file bytes [blockStart, blockEnd).
    int64_t blockStart = 0;
    int64_t blockEnd = 0;
    int64_t filePosition = 0;   // where the next read() of the file starts
    // The current record when FetchRecord handed it out in place (inside DbfBlock); it reaches
    // recordBuffer only when something needs it there.
    const uint8_t* recordInBlock = nullptr;
    bool fieldsInRecord = true;    // every field ends within recordLength
    bool valuesPending = false;    // FieldValues not yet split from the last record fetched
};
inline DbfTableData DbfTable;
// The read-ahead block of the open table, whole records read at a time.
alignas(64) inline std::array<uint8_t, ReadBlockBytes> DbfBlock;
// FieldValues[k] is field k of the current record, NUL bytes shown as blanks; only the first
// fieldCount entries belong to the open table (the others keep what an earlier table left).
inline std::array<std::string, MaxFields + 1> FieldValues;

// Opens path + ".DBF" for reading and writing (a read-only table fails with its DOS code, as
// a missing one does) and reads header and descriptors. A file ending before the 0x0D ends
// the run with 100; more than 128 fields, a recordLength outside 1..4096, a negative
// headerLength or a field ending beyond position 4096 with 201.
void OpenTable(std::string_view path);
// Record n (from 1) into recordBuffer, deletedFlag and FieldValues[1..fieldCount]. A record
// beyond the end of the file delivers nothing and keeps the earlier content (deletion byte
// blank).
void ReadRecord(int32_t n);
// The fast scan: record n as ReadRecord would leave it, r[0] the deletion byte and r[p - 1]
// position p (up to the end of the last field), valid until the next call of the reader.
// deletedFlag is set; FieldValues are filled by SplitRecord when the caller wants them (and by
// CloseTable for the last record fetched).
const uint8_t* FetchRecord(int32_t n);
// FetchRecord's way for a record that is not wholly in the block: the next block read, a
// record cut short, a bad record number.
const uint8_t* FetchRecordFromFile(int32_t n);
// How many records from n on FetchRecord would hand out in place without reading the file
// (0 when record n is not one of them); `first` is set to record n, the others follow
// recordLength bytes apart. A scan looks at them through the pointer, without a call of the
// reader per record, and fetches only the records it keeps. Changes nothing in the reader.
int32_t RecordsInPlace(int32_t n, const uint8_t*& first);
// FieldValues[1..fieldCount] from the record last fetched.
void SplitRecord();
// Closes the file if OpenTable opened it.
void CloseTable();
// Closes any open table and clears every field of the reader (between in-process runs).
void ResetTableReader();

// A scan calls this once per record, so the common case (the record lies in the block) is
// inline: a few compares and no copy.
inline const uint8_t* FetchRecord(int32_t n) {
    DbfTableData& t = DbfTable;
    const int64_t position = static_cast<int64_t>(n - 1) * t.recordLength + t.headerLength;
    if (n < 1 || !t.fieldsInRecord || position < t.blockStart || position + t.recordLength > t.blockEnd
        || position > INT32_MAX)
        return FetchRecordFromFile(n);
    t.valuesPending = true;
    t.recordInBlock = DbfBlock.data() + (position - t.blockStart);
    t.deletedFlag = static_cast<char>(t.recordInBlock[0]);
    return t.recordInBlock;
}
