// The land-area register: AreaList rebuilt from PNU_0001 for every key, and the "CONFIG"
// listing of the owner-table paths.
#include "check/check.h"
#include "check/run_state.h"
#include "dbf/dbf.h"
#include "screen/screen.h"

namespace {

constexpr size_t NameWidth = 20;
constexpr size_t CodeWidth = 5;
constexpr size_t DriveWidth = 2;
constexpr size_t DirectoryWidth = 40;
constexpr size_t ListingBuffer = 8192;   // up to 100 lines in one write

void FillEntry(AreaEntry& entry) {
    entry.areaName = Cut(FieldValues[2], NameWidth);
    entry.areaCode = Cut(FieldValues[3], CodeWidth);
    entry.areaDrive = Cut(FieldValues[7], DriveWidth);
    entry.areaDirectory = Cut(FieldValues[8], DirectoryWidth);
    // Only the drive-and-directory part is trimmed: the code goes into the name as stored.
    entry.ownerTablePath =
        TrimBlanks(entry.areaDrive + "\\" + entry.areaDirectory) + "\\P" + entry.areaCode + "_B";
}

}  // namespace

void LoadAreaList() {
    OpenRegisterTable(PathConfig.areaDir + "\\PNU_0001");
    AreaList.areaCount = 0;
    ScanTable(
        0, [](std::string_view, char deletion) { return deletion != '*'; },
        [] {
            // Limit: AreaList holds 100 land areas. A register with more ends the run before any
            // search, rather than leave the owners of the areas beyond it unsearched.
            if (AreaList.areaCount == MaxAreas)
                RefuseTable(ErrRangeCheck, ": more than " + std::to_string(MaxAreas) + " land areas, at most " +
                                               std::to_string(MaxAreas) + " are read");
            FillEntry(AreaList.entries[++AreaList.areaCount]);
        });
    CloseTable();
    CreateText(configListing, "CONFIG", ListingBuffer);
    for (int i = 1; i <= AreaList.areaCount; ++i) WriteTextLine(configListing, AreaList.entries[i].ownerTablePath);
    CloseText(configListing);
}
