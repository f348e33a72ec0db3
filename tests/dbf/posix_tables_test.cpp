// A table name under which a POSIX system keeps a FIFO: refused at once, with run-time error 5,
// and the line that says why.
#include "dbf/dbf.h"
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(PosixTables, AFifoIsNoTable) {
    TempWorld world;
    ScriptedConsole console;
    ResetTableReader();
    ASSERT_EQ(mkfifo((world.Home() + "/FIFO.DBF").c_str(), 0666), 0);
    const ProgramEnded ended = RunInProcess([] { OpenTable("C:\\FIFO"); });
    EXPECT_EQ(ended.exitCode, DosAccessDenied);
    EXPECT_TRUE(ended.explanation.ends_with("C:\\FIFO.DBF (" + world.Home() + "/FIFO.DBF) is not a regular file\n"))
        << ended.explanation;
    EXPECT_FALSE(DbfTable.isOpen);
    ResetTableReader();
}

}  // namespace
