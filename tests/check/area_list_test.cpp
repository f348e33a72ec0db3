/*
 * Checks how LoadAreaList turns the PNU_0001 table into AreaList and into the CONFIG listing of
 * owner table paths. Each test writes a table below a temporary home directory, loads it, and
 * compares the entries in memory with the bytes of CONFIG. Cases where the load must end the
 * program go through RunInProcess, which hands back the exit code and explanation. The run state
 * is global, so the fixture resets it before and after each test.
 */
#include "check/check.h"
#include "dbf/dbf.h"
#include "screen/screen.h"
#include "tests/support/dbf_fixture.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

namespace {

// PNU_0001 as the register keeps it: fields 2 (name), 3 (code), 7 (drive) and 8 (directory)
// are the ones the programs use.
const DbfFields areaListFields = {{"NOMER", 'N', 3}, {"ZEMLISHTE", 'C', 25}, {"EKATTE", 'C', 7},
    {"OBSHTINA", 'C', 10}, {"OBLAST", 'C', 10}, {"BROJ", 'N', 4}, {"DISK", 'C', 3}, {"DIREKTORIA", 'C', 45}};

// Values stand in the order of areaListFields. Only the name goes through M, so the other
// arguments should be plain ASCII.
TableRow Area(const std::string& name, const std::string& code, const std::string& drive,
              const std::string& directory, bool deleted = false) {
    return {deleted, {"1", M(name), code, "", "", "0", drive, directory}};
}

class AreaListTest : public testing::Test {
protected:
    TempWorld world;
    ScriptedConsole console;

    void SetUp() override {
        ResetRunState();
        // Set after the reset, so that the reset cannot undo it. C:\VRADO is the VRADO directory
        // under world.Home(), where WriteAreaList puts the table.
        PathConfig.areaDir = "C:\\VRADO";
    }
    void TearDown() override { ResetRunState(); }

    void WriteAreaList(const std::vector<TableRow>& rows) {
        WriteTableFile(world.Home() + "/VRADO/PNU_0001", TableBytes(areaListFields, rows));
    }
    static std::string Listing() { return ReadFileBytes("CONFIG"); }
};

TEST_F(AreaListTest, LiveRecordsBecomeEntriesInOrder) {
    WriteAreaList({
        Area("ЯМБОЛ", "10135", "C:", "REG\\AREAS"),
        Area("ЗАКРИТО", "99999", "C:", "OLD", true),
        Area("ГОЛЯМО ТРИ КЛАДЕНЦИ БЕЗ КРАЙ", "20246", "D:", "REG\\A2"),
    });
    LoadAreaList();
    ASSERT_EQ(AreaList.areaCount, 2);
    // Entries count from 1. The deleted second record leaves no gap, so the third record becomes
    // entry 2.
    const AreaEntry& first = AreaList.entries[1];
    EXPECT_EQ(first.areaName, PadRight(M("ЯМБОЛ"), 20)) << "the first 20 characters, blanks included";
    EXPECT_EQ(first.areaCode, "10135");
    EXPECT_EQ(first.areaDrive, "C:");
    EXPECT_EQ(first.areaDirectory, PadRight("REG\\AREAS", 40));
    EXPECT_EQ(first.ownerTablePath, "C:\\REG\\AREAS\\P10135_B");
    // The first 20 characters take in the blank after the third word, and it is kept.
    EXPECT_EQ(AreaList.entries[2].areaName, M("ГОЛЯМО ТРИ КЛАДЕНЦИ "));
    EXPECT_EQ(AreaList.entries[2].ownerTablePath, "D:\\REG\\A2\\P20246_B");
    EXPECT_EQ(Listing(), "C:\\REG\\AREAS\\P10135_B\r\nD:\\REG\\A2\\P20246_B\r\n");
    EXPECT_FALSE(DbfTable.isOpen);
}

TEST_F(AreaListTest, OwnerTablePathTrimsOnlyDriveAndDirectory) {
    // The length is given because a plain "\0" literal would make an empty string.
    const std::string nul("\0", 1);
    // A path is drive, backslash, directory, "\P", five characters of the code, "_B". Code "12" is
    // blank-filled in its field, so its five characters are "12" and three blanks. With no drive,
    // the joining backslash meets the one that begins "\REG", giving two.
    const struct { const char* name; TableRow row; const char* path; } cases[] = {
        {"a short code keeps its blanks", Area("A", "12", "C:", "DIR"), "C:\\DIR\\P12   _B"},
        {"a wide code gives its first five", Area("A", "1234567", "C:", "DIR"), "C:\\DIR\\P12345_B"},
        {"leading blanks of the drive", Area("A", "00001", " C:", "DIR"), "C\\DIR\\P00001_B"},
        {"no drive: the root of drive C", Area("A", "00001", "", "\\REG"), "\\\\REG\\P00001_B"},
        {"a directory cut at 40", Area("A", "00001", "C:", std::string(44, 'D') + "EEEE"),
         "C:\\DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD\\P00001_B"},
        {"NUL padding of the directory reads as blanks", Area("A", "00001", "C:", "DIR" + nul + nul), "C:\\DIR\\P00001_B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAreaList({c.row});
        LoadAreaList();
        ASSERT_EQ(AreaList.areaCount, 1);
        EXPECT_EQ(AreaList.entries[1].ownerTablePath, c.path);
        EXPECT_EQ(Listing(), std::string(c.path) + "\r\n");
    }
}

// The loads shrink from three areas to one to none without a reset between them, so an entry or a
// CONFIG line surviving from an earlier load would show.
TEST_F(AreaListTest, TheListingHoldsExactlyTheLastLoad) {
    WriteAreaList({Area("A", "00001", "C:", "A"), Area("B", "00002", "C:", "B"), Area("C", "00003", "C:", "C")});
    LoadAreaList();
    EXPECT_EQ(AreaList.areaCount, 3);
    WriteAreaList({Area("B", "00002", "C:", "B")});
    LoadAreaList();
    EXPECT_EQ(AreaList.areaCount, 1);
    EXPECT_EQ(Listing(), "C:\\B\\P00002_B\r\n");
    WriteAreaList({Area("B", "00002", "C:", "B", true)});
    LoadAreaList();
    EXPECT_EQ(AreaList.areaCount, 0);
    EXPECT_EQ(Listing(), "");
}

TEST_F(AreaListTest, AreasClaimedBeyondTheEndAreNoEntries) {
    // The last live area would otherwise be taken again for every record claimed after it.
    const struct { const char* name; uint32_t claimed; } cases[] = {
        {"one record more than the file holds", 3},
        {"2^31 - 1 records", 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = TableBytes(areaListFields, {Area("A", "00001", "C:", "A"), Area("B", "00002", "C:", "B")});
        // Bytes 4 to 7 of a DBF header hold the record count, low byte first. The file still holds
        // two records, so the load has to stop at the end of the data and not at the claimed
        // count.
        PutLe32(bytes, 4, c.claimed);
        WriteTableFile(world.Home() + "/VRADO/PNU_0001", bytes);
        LoadAreaList();
        EXPECT_EQ(AreaList.areaCount, 2);
        EXPECT_EQ(Listing(), "C:\\A\\P00001_B\r\nC:\\B\\P00002_B\r\n");
    }
}

TEST_F(AreaListTest, AHundredAreasFitAndOneMoreEndsTheRun) {
    std::vector<TableRow> rows;
    for (int i = 0; i < 100; ++i) rows.push_back(Area("A", std::to_string(10000 + i), "C:", "A"));
    // A deleted record does not count towards the limit: 101 records with 100 live ones still
    // load.
    rows.push_back(Area("DEAD", "99999", "C:", "A", true));
    WriteAreaList(rows);
    LoadAreaList();
    EXPECT_EQ(AreaList.areaCount, 100);

    rows.push_back(Area("ONE TOO MANY", "99998", "C:", "A"));
    WriteAreaList(rows);
    // The report is open with a line written when the load ends the run; that line must still
    // reach the disk.
    CreateText(ReportFile, "tavrilon.txt");
    WriteTextLine(ReportFile, "a hit line of an earlier key");
    const ProgramEnded ended = RunInProcess([] { LoadAreaList(); });
    EXPECT_EQ(ended.exitCode, ErrRangeCheck);
    EXPECT_TRUE(ended.explanation.ends_with("PNU_0001.DBF): more than 100 land areas, at most 100 are read\n"))
        << ended.explanation;
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), "a hit line of an earlier key\r\n");
}

// Each prepare step breaks one thing in a fresh world. For the last case the table is valid but
// empty and a directory already bears the name CONFIG, so only creating the listing can fail.
TEST_F(AreaListTest, FailuresEndTheRun) {
    const struct { const char* name; void (*prepare)(const TempWorld&); int runError; } cases[] = {
        {"PNU_0001 missing", [](const TempWorld& w) { MakeDirs(w.Home() + "/VRADO"); }, DosFileNotFound},
        {"the area directory missing", [](const TempWorld&) {}, DosPathNotFound},
        {"CONFIG cannot be created", [](const TempWorld& w) {
             WriteTableFile(w.Home() + "/VRADO/PNU_0001", TableBytes(areaListFields, {}));
             MakeDirs(w.Work() + "/CONFIG");
         }, DosAccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorld fresh;
        c.prepare(fresh);
        EXPECT_EQ(RunInProcess([] { LoadAreaList(); }).exitCode, c.runError);
        // A run that ended partway may leave the table reader in use, which would spill into the
        // next case.
        ResetTableReader();
    }
}

}  // namespace
