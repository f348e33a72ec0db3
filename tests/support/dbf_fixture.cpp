/*
 * Builds dBase tables as byte strings, so a test can overwrite chosen header bytes before the
 * table is written to disk.
 */
#include "tests/support/dbf_fixture.h"

#include "tests/support/support.h"

// The header's count comes from `records`; a test that wants another one changes it afterwards.
std::string TableBytes(const DbfFields& fields, const std::vector<TableRow>& records) {
    std::string bytes = DbfHeaderBytes(fields, static_cast<uint32_t>(records.size()));
    for (const TableRow& r : records) AppendDbfRecord(bytes, fields, r.values, r.deleted);
    return bytes;
}

DbfFields NumberedFields(int count, uint8_t length) {
    DbfFields fields;
    for (int i = 1; i <= count; ++i) fields.push_back({"F" + std::to_string(i), 'C', length});
    return fields;
}

// Low byte first: 0x1234 becomes 34 12. Both bytes must already exist, as indexing does not
// lengthen the string.
void PutLe16(std::string& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutLe32(std::string& bytes, size_t offset, uint32_t value) {
    PutLe16(bytes, offset, static_cast<uint16_t>(value & 0xFFFF));
    PutLe16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

void WriteTableFile(const std::string& hostPathWithoutExtension, const std::string& bytes) {
    WriteFileBytes(hostPathWithoutExtension + ".DBF", bytes);
}
