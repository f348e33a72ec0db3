// Any bytes as a table: OpenTable and a scan of every record must end normally or through the
// run-time error path, never crash, hang, leak or touch memory outside the reader's buffers.
// The scan goes both ways, fetched in place and read whole, and the two must agree.
#include "dbf/dbf.h"
#include "platform/scripted_console.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

char tableFolder[] = "/tmp/tavrilon-fuzz-XXXXXX";

void RemoveTableFolder() { std::filesystem::remove_all(tableFolder); }

const std::string& TableFolder() {
    static const std::string folder = [] {
        if (!mkdtemp(tableFolder)) std::abort();
        std::atexit(RemoveTableFolder);
        return std::string(tableFolder);
    }();
    return folder;
}

void WriteTable(const uint8_t* data, size_t size) {
    const std::string path = TableFolder() + "/T.DBF";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) || ::close(fd) != 0) std::abort();
}

// Records beyond the end of the file all read alike: a damaged count of two thousand million
// must not make one input last for hours.
int32_t RecordsToScan(size_t fileSize) {
    const int64_t inFile = static_cast<int64_t>(fileSize) / DbfTable.recordLength + 3;
    return static_cast<int32_t>(std::min<int64_t>(DbfTable.recordCount, inFile));
}

// Record n fetched in place and split, then read whole: the same values and deletion flag.
void CheckRecord(int32_t n) {
    static std::array<std::string, MaxFields + 1> fetched;
    const uint8_t* record = FetchRecord(n);
    const uint8_t* first = nullptr;
    if (RecordsInPlace(n, first) > 0 && first != record) std::abort();
    SplitRecord();
    const auto fields = static_cast<size_t>(DbfTable.fieldCount) + 1;
    std::copy_n(FieldValues.begin(), fields, fetched.begin());
    const char fetchedFlag = DbfTable.deletedFlag;
    ReadRecord(n);
    if (!std::equal(FieldValues.begin(), FieldValues.begin() + static_cast<std::ptrdiff_t>(fields), fetched.begin())
        || DbfTable.deletedFlag != fetchedFlag)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteTable(data, size);
    ScriptedConsole console;   // the run-time error path throws ProgramEnded instead of exiting
    try {
        OpenTable(TableFolder() + "/T");
        const int32_t last = RecordsToScan(size);
        for (int32_t n = 1; n <= last; ++n) CheckRecord(n);
        CloseTable();
    } catch (const ProgramEnded&) {
    }
    ResetTableReader();
    return 0;
}
