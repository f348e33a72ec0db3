// dbf_writer.h - writing dBase tables for the sample register, the tests and the benchmarks.
// The check programs never write a table: the register belongs to another system, and these
// programs only read it (dbf.h). Values are MIK bytes, taken as they stand: a character or
// date value is padded with blanks on the right, a number on the left, and either is cut to
// its field's width.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct DbfField {
    std::string name;   // up to 11 bytes, the descriptor's room (dBase writes 10 and a NUL)
    char type = 'C';    // C, N, D, L as the register's system writes them
    uint8_t length = 0;
    uint8_t decimals = 0;
};
using DbfFields = std::vector<DbfField>;

// Length of one record, its deletion byte included.
int DbfRecordLength(const DbfFields& fields);
// The header, one descriptor per field and the closing 0x0D, for `recordCount` records.
std::string DbfHeaderBytes(const DbfFields& fields, uint32_t recordCount);
// One record appended to `out`: the deletion byte ("*" or a blank), then the values.
void AppendDbfRecord(std::string& out, const DbfFields& fields,
                     const std::vector<std::string>& values, bool deleted);

// A table of any size written record by record to a host file; EndDbf adds the dBase end mark
// (0x1A) and puts the record count into the header. Host errors throw std::runtime_error.
struct DbfWriter {
    std::FILE* file = nullptr;
    std::string hostPath;
    DbfFields fields;
    uint32_t recordCount = 0;
    uint64_t bytes = 0;
    std::string pending;
};
void BeginDbf(DbfWriter& w, const std::string& hostPath, const DbfFields& fields);
void AddDbfRecord(DbfWriter& w, const std::vector<std::string>& values, bool deleted = false);
void EndDbf(DbfWriter& w);
