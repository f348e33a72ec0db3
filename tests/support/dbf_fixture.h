// dbf_fixture.h - small dBase tables made inside a test: the bytes of a table (which a test may
// then spoil) and the tables written where a DOS path of the temporary world points.
#pragma once

#include "sample/dbf_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct TableRow {
    bool deleted = false;
    std::vector<std::string> values;   // cut or padded to the field widths, NUL bytes kept
};

// Header, descriptors, 0x0D and the records, without the dBase end mark, so that the file ends
// exactly after the last record.
std::string TableBytes(const DbfFields& fields, const std::vector<TableRow>& records);
// `count` character fields F1..Fn of `length` bytes each.
DbfFields NumberedFields(int count, uint8_t length = 1);

void PutLe16(std::string& bytes, size_t offset, uint16_t value);
void PutLe32(std::string& bytes, size_t offset, uint32_t value);

// Writes <hostPathWithoutExtension>.DBF, folders included.
void WriteTableFile(const std::string& hostPathWithoutExtension, const std::string& bytes);
