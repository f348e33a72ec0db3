/*
 * Builds dBase III tables in memory and writes them to host files in blocks. BeginDbf opens the
 * file and puts a header with a record count of 0 into `pending`; AddDbfRecord appends records
 * there and writes the buffer out once it is large enough; EndDbf writes the rest, then goes back
 * to fill in the true count. The calls must come in that order, on one DbfWriter, because the
 * count and the unwritten bytes live in it.
 */
#include "sample/dbf_writer.h"
#include "platform/platform.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t FlushBytes = 1 << 20;

// Lowest byte first, into room that `bytes` must already have: 321 with width 2 becomes 0x41 0x01.
void PutLe(std::string& bytes, size_t offset, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void WriteOrThrow(DbfWriter& w, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), w.file) != bytes.size())
        throw std::runtime_error("cannot write " + w.hostPath);
    // EndDbf's rewrite of the count does not pass through here: it replaces bytes already counted,
    // so the total stays the file's size.
    w.bytes += bytes.size();
}

}  // namespace

int DbfRecordLength(const DbfFields& fields) {
    int length = 1;
    for (const DbfField& f : fields) length += f.length;
    return length;
}

std::string DbfHeaderBytes(const DbfFields& fields, uint32_t recordCount) {
    // Nine fields give 32 + 288 + 1 = 321 bytes. The zero fill also ends names shorter than 11
    // bytes and leaves the unset descriptor bytes at 0.
    std::string bytes(32 + 32 * fields.size() + 1, '\0');
    bytes[0] = 0x03;   // dBase III, no memo
    bytes[1] = 124;    // last update 2024-01-15: a fixed date keeps a seed's output the same
    bytes[2] = 1;
    bytes[3] = 15;
    PutLe(bytes, 4, recordCount, 4);
    PutLe(bytes, 8, static_cast<uint32_t>(bytes.size()), 2);
    PutLe(bytes, 10, static_cast<uint32_t>(DbfRecordLength(fields)), 2);
    for (size_t i = 0; i < fields.size(); ++i) {
        const size_t d = 32 + 32 * i;
        fields[i].name.copy(&bytes[d], 11);
        bytes[d + 11] = fields[i].type;
        bytes[d + 16] = static_cast<char>(fields[i].length);
        bytes[d + 17] = static_cast<char>(fields[i].decimals);
    }
    bytes.back() = 0x0D;
    return bytes;
}

void AppendDbfRecord(std::string& out, const DbfFields& fields,
                     const std::vector<std::string>& values, bool deleted) {
    out += deleted ? '*' : ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
        // A record with fewer values than fields gets blanks for the rest, so every record keeps
        // the length stated in the header.
        const std::string_view value = i < values.size() ? std::string_view(values[i]) : "";
        const size_t width = fields[i].length;
        // Too long a value loses its end, numbers included: "12345" in a width of 3 is stored as
        // "123".
        const size_t used = std::min(value.size(), width);
        if (fields[i].type == 'N') out.append(width - used, ' ');
        out.append(value.substr(0, used));
        if (fields[i].type != 'N') out.append(width - used, ' ');
    }
}

void BeginDbf(DbfWriter& w, const std::string& hostPath, const DbfFields& fields) {
    w = DbfWriter{};
    w.hostPath = hostPath;
    w.fields = fields;
    w.file = OpenHostStream(hostPath, "wb");
    if (!w.file) throw std::runtime_error("cannot create " + hostPath);
    w.pending = DbfHeaderBytes(fields, 0);
}

void AddDbfRecord(DbfWriter& w, const std::vector<std::string>& values, bool deleted) {
    AppendDbfRecord(w.pending, w.fields, values, deleted);
    ++w.recordCount;
    // Tested after the append, so a record is never split between two writes and `pending` may
    // pass the limit by part of a record.
    if (w.pending.size() >= FlushBytes) {
        WriteOrThrow(w, w.pending);
        w.pending.clear();
    }
}

void EndDbf(DbfWriter& w) {
    w.pending += '\x1A';
    WriteOrThrow(w, w.pending);
    w.pending.clear();
    std::string count(4, '\0');
    PutLe(count, 0, w.recordCount, 4);
    // Offset 4 is where DbfHeaderBytes put the count; it is known only now that all records are
    // in.
    if (std::fseek(w.file, 4, SEEK_SET) != 0 || std::fwrite(count.data(), 1, 4, w.file) != 4)
        throw std::runtime_error("cannot write " + w.hostPath);
    // Closing flushes what the stream still buffers, so a failure here also means an incomplete
    // table.
    if (std::fclose(w.file) != 0) throw std::runtime_error("cannot write " + w.hostPath);
    w.file = nullptr;
}
