// Any bytes as a table: OpenTable and a scan of every record must end normally or through the
// run-time error path, never crash, hang, leak or touch memory outside the reader's buffers.
// The scan must see what ReadRecord reads, record by record, and end where the file ends
// whatever record count the header claims.
#include "dbf/dbf.h"
#include "scripted/scripted_console.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string tableFolder;

void RemoveTableFolder() { std::filesystem::remove_all(tableFolder); }

// In $TMPDIR (or /tmp), as the benchmarks' files are.
const std::string& TableFolder() {
    if (tableFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavrilon-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) std::abort();
        tableFolder = templ;
        std::atexit(RemoveTableFolder);
    }
    return tableFolder;
}

void WriteTable(const uint8_t* data, size_t size) {
    const std::string path = TableFolder() + "/T.DBF";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) || ::close(fd) != 0) std::abort();
}

// A record as the scan's test saw it, and as a kept record was split; the values are folded
// into one number, since a damaged table may split into far more bytes than it holds.
struct SeenRecord {
    char deletion;
    std::string field;
    bool kept;
    uint64_t values;
};

uint64_t FoldValues() {
    uint64_t h = 1469598103934665603u;
    for (int k = 1; k <= DbfTable.fieldCount; ++k) {
        for (const char c : FieldValues[k]) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211u;
        h = (h ^ 0x100) * 1099511628211u;
    }
    return h;
}

std::string AsSplit(std::string_view bytes) {
    std::string s(bytes);
    std::replace(s.begin(), s.end(), '\0', ' ');
    return s;
}

// The records of which the file holds at least one byte, up to the claimed count.
int64_t RecordsInFile(size_t fileSize) {
    if (DbfTable.recordCount <= 0 || static_cast<int64_t>(fileSize) <= DbfTable.headerLength) return 0;
    const int64_t withBytes = (static_cast<int64_t>(fileSize) - DbfTable.headerLength + DbfTable.recordLength - 1)
                              / DbfTable.recordLength;
    return std::min<int64_t>(DbfTable.recordCount, withBytes);
}

void ScanAndCompare(size_t fileSize) {
    const int field = DbfTable.fieldCount > 0 ? 1 : 0;
    std::vector<SeenRecord> seen;
    ScanTable(
        field,
        [&](std::string_view value, char deletion) {
            seen.push_back({deletion, AsSplit(value), seen.size() % 3 != 1, 0});
            return seen.back().kept;
        },
        [&] {
            if (DbfTable.deletedFlag != seen.back().deletion) std::abort();
            seen.back().values = FoldValues();
        });
    if (static_cast<int64_t>(seen.size()) != RecordsInFile(fileSize)) std::abort();
    const uint64_t afterScan = FoldValues();
    const char flagAfterScan = DbfTable.deletedFlag;
    for (size_t i = 0; i < seen.size(); ++i) {
        ReadRecord(static_cast<int32_t>(i + 1));
        const SeenRecord& s = seen[i];
        if (DbfTable.deletedFlag != s.deletion || FieldValues[field] != s.field || (s.kept && FoldValues() != s.values))
            std::abort();
    }
    // The last record read by the scan is the current one after it.
    if (!seen.empty() && (FoldValues() != afterScan || DbfTable.deletedFlag != flagAfterScan)) std::abort();
    // Records beyond the end read as nothing came, without a crash.
    const int32_t beyond = static_cast<int32_t>(std::min<int64_t>(DbfTable.recordCount, static_cast<int64_t>(seen.size()) + 3));
    for (int32_t n = static_cast<int32_t>(seen.size()) + 1; n <= beyond; ++n) ReadRecord(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteTable(data, size);
    ScriptedConsole console;   // the run-time error path throws ProgramEnded instead of exiting
    try {
        OpenTable(TableFolder() + "/T");
        ScanAndCompare(size);
        CloseTable();
    } catch (const ProgramEnded&) {
    }
    ResetTableReader();
    return 0;
}
