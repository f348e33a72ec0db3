// dbf.h - the table reader. Owns DbfTable and FieldValues: one open table at a time, storage
// taken once and reused by every table. Reads only; a damaged table ends the run through
// RunError, never with a crash or a half-read record.
//
// Little-endian. Header 32 bytes (4 recordCount, 8 headerLength, 10 recordLength); 32-byte
// descriptors (0 name, 11 type, 16 length, 17 decimals) up to a 0x0D; record n at
// headerLength + (n-1) * recordLength, its byte 0 the deletion mark ("*" deleted).
//
// Callers open a table, go through its records in order and close it: ScanTable when every
// record is looked at through one field (the search, the area list), ReadRecord for one record.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

inline constexpr int MaxFields = 128;
inline constexpr int MaxRecordBytes = 4096;
// A scan reads the table in blocks of this many bytes, from page boundaries. Chosen by
// bench_search's sweep (README): best with the register in the page cache, where every person
// after the first scans it; 32 KiB was faster with the files evicted, which happens once a run.
inline constexpr size_t ScanBlockBytes = 128 * 1024;
inline constexpr size_t MaxScanBlockBytes = 128 * 1024;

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
    // What one read() of a scan asks for, MaxRecordBytes up to MaxScanBlockBytes, from a page
    // boundary on; bench_search sweeps it to choose ScanBlockBytes.
    size_t scanBlockBytes = ScanBlockBytes;
};
inline DbfTableData DbfTable;
// FieldValues[k] is field k of the current record, NUL bytes shown as blanks; only the first
// fieldCount entries belong to the open table (the others keep what an earlier table left).
inline std::array<std::string, MaxFields + 1> FieldValues;

// Opens path + ".DBF" for reading only (a read-only table, on a read-only share or medium,
// is read like any other) and reads header and descriptors. A table that cannot be opened
// ends the run with its DOS code, or with `error` non-null is reported there (0 = none; the
// failure handed over to be explained, explain.h) and the reader stays closed. A file ending
// before the 0x0D ends the run with 100; more than 128 fields, a recordLength outside
// 1..4096, a negative headerLength or a field ending beyond position 4096 with 201.
void OpenTable(std::string_view path, int* error = nullptr);
// Record n (from 1) into recordBuffer, deletedFlag and FieldValues[1..fieldCount]. A record
// beyond the end of the file delivers nothing and keeps the earlier content (deletion byte
// blank).
void ReadRecord(int32_t n);
// Every record of the open table in order, as ReadRecord would read it: `keep`(value, deletion)
// sees the bytes of field `field` where they lie (NUL bytes as stored; when the table lacks the
// field, the value FieldValues holds from before; field 0 is none, an empty value) and the
// deletion byte, and says whether the record is kept. A kept record is split into recordBuffer,
// deletedFlag and FieldValues before `onKept`(), which must not call the reader. The scan ends
// after record recordCount, or at the first record of which the file holds no byte when it is
// read (a damaged count claims records beyond the end: they are never looked at); a record cut
// short is looked at as ReadRecord leaves it. Afterwards recordBuffer, deletedFlag and
// FieldValues hold the last record read. The console in use is offered the screen after every
// block read (it presents at most every 50 ms and notices Ctrl-Break there); the reader never
// starts one itself, and before there is one a pending signal is taken.
// A template, so that `keep` is compiled into the loop over the records of a block: the look at
// every record is the search's inner loop, where a call per record would cost as much as the
// look itself.
template <class Keep, class OnKept>
void ScanTable(int field, Keep&& keep, OnKept&& onKept);
// The same scan with a first look: `mayKeep`(value) is false only for a record that `keep`
// would not keep, and costs no branch. The records are looked at four at a time through it, and
// only a group where one may be kept is looked at record by record through `keep`: a search
// where nearly every record differs then spends one branch on four records.
template <class MayKeep, class Keep, class OnKept>
void ScanTable(int field, MayKeep&& mayKeep, Keep&& keep, OnKept&& onKept);
// Closes the file if OpenTable opened it.
void CloseTable();
// Ends the run with `code` over the open table: the line that says what failed names the
// table, its host path and then `why` (": 129 fields, at most 128 are read").
[[noreturn]] void RefuseTable(int code, std::string_view why, std::source_location at = std::source_location::current());
// Closes any open table and clears every field of the reader (between in-process runs).
void ResetTableReader();

// The reader's side of ScanTable, for the template; BeginScan also tells a caller what a scan
// of a field will hand over, to choose its first look by.
struct ScannedField {
    bool inRecord;                   // the table has the field
    size_t offset;                   // from the deletion byte
    size_t length;
    std::string_view earlierValue;   // the value when the table lacks the field
};
// Checks `field` and tells where it lies in the open table's records.
ScannedField BeginScan(int field);
// How many records from record n on are to be looked at now, `first` set to record n and the
// others following recordLength bytes apart (read into the block first when it does not hold
// record n); 0 when the scan ends there.
int32_t NextScanRun(int32_t n, const uint8_t*& first);
// The record at `record` of a run is split and becomes the current one.
void KeepScannedRecord(const uint8_t* record);
// After a run: its last record is the current one.
void EndScanRun(const uint8_t* last);
// After the last run: recordBuffer and FieldValues hold the last record read.
void EndScan();

// The first look of a scan that has none.
struct EveryRecordMayBeKept {
    bool operator()(std::string_view) const { return true; }
};

// The records of one run, looked at through the field's bytes at `offset` (or through one
// value for all, when the table lacks the field). `mayKeep` and `keep` are copies of the
// caller's: locals the reader's calls cannot reach, so the key they hold stays in registers over
// the run.
template <bool InRecord, class MayKeep, class Keep, class OnKept>
void ScanRun(const ScannedField scanned, const uint8_t* first, const uint8_t* const end, size_t recordLength,
             MayKeep mayKeep, Keep keep, OnKept& onKept) {
    const auto valueAt = [&](const uint8_t* record) {
        return InRecord ? std::string_view(reinterpret_cast<const char*>(record + scanned.offset), scanned.length)
                        : scanned.earlierValue;
    };
    const auto look = [&](const uint8_t* record) {
        if (!keep(valueAt(record), *reinterpret_cast<const char*>(record))) return;
        KeepScannedRecord(record);
        onKept();
    };
    const uint8_t* record = first;
    if constexpr (InRecord && !std::is_same_v<MayKeep, EveryRecordMayBeKept>) {
        constexpr size_t Group = 4;
        const auto runRecords = static_cast<size_t>(end - first) / recordLength;
        const uint8_t* const groupsEnd = first + runRecords / Group * Group * recordLength;
        for (; record != groupsEnd; record += Group * recordLength) {
            const bool some = mayKeep(valueAt(record)) | mayKeep(valueAt(record + recordLength))
                              | mayKeep(valueAt(record + 2 * recordLength)) | mayKeep(valueAt(record + 3 * recordLength));
            if (!some) [[likely]] continue;
            for (size_t i = 0; i < Group; ++i) look(record + i * recordLength);
        }
    }
    for (; record != end; record += recordLength) look(record);
}

template <class MayKeep, class Keep, class OnKept>
void ScanTable(int field, MayKeep&& mayKeep, Keep&& keep, OnKept&& onKept) {
    const ScannedField scanned = BeginScan(field);
    const auto recordLength = static_cast<size_t>(DbfTable.recordLength);
    for (int32_t n = 1;;) {
        const uint8_t* first = nullptr;
        const int32_t run = NextScanRun(n, first);
        if (run == 0) break;
        const uint8_t* const end = first + static_cast<size_t>(run) * recordLength;
        if (scanned.inRecord) ScanRun<true>(scanned, first, end, recordLength, mayKeep, keep, onKept);
        else ScanRun<false>(scanned, first, end, recordLength, mayKeep, keep, onKept);
        EndScanRun(end - recordLength);
        n += run;
    }
    EndScan();
}

template <class Keep, class OnKept>
void ScanTable(int field, Keep&& keep, OnKept&& onKept) {
    ScanTable(field, EveryRecordMayBeKept{}, keep, onKept);
}
