#include "check/check.h"
#include "dbf/dbf.h"
#include "sample/sample_register.h"
#include "screen/screen.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

namespace {

// The small register and, for the search alone, a second file of ПЕТРОВА МАРИЯ, an application
// whose EGN field (11 wide here) holds a blank first, and a second area of a deleted owner and
// one written in small letters.
constexpr uint8_t notaryEgnWidth = 11;
// Rows are added to those a SmallRegister starts with, so F001 to F003, N001 and the first area
// stay as they are; only the second area's owners are replaced.
SmallRegister SearchRegister() {
    SmallRegister reg;
    reg.main.push_back(Row({"F004", "B", "ПЕТРОВА МАРИЯ", "7001011234"}));
    // The EGN with its leading blank is 11 bytes, so a field of 10 could not hold it whole.
    // Expected notary lines are therefore built with notaryEgnWidth.
    reg.notaryFields = {{"NOMMOL", 'C', 6}, {"IME", 'C', 20}, {"EGN", 'C', notaryEgnWidth}};
    reg.notary.push_back(Row({"N002", "СТОЯНОВ СТОЯН", " 6505051234"}));   // a blank before the EGN
    reg.owners[1] = {Row({"7001011234", "ПЕТРОВА МАРИЯ"}, true), Row({"8001011234", "петров иван"})};
    return reg;
}

// A console that keeps the screen every time the search offers it to the terminal, once for
// every change of the status line.
class WatchingConsole : public ScriptedConsole {
public:
    // Whole screens in the order offered, so a test can look at the colours and neighbouring
    // columns of row 12 as well as its text.
    std::vector<ScreenCells> offered;
    // The first call is kept whatever it shows; later ones only if row 12 differs from the last
    // screen kept. Repeated offers of one status line thus count once, while a text that returns
    // after another is kept again.
    void PresentIfDue() override {
        if (offered.empty() || ScreenText(offered.back(), 12) != ScreenText(Screen, 12)) offered.push_back(Screen);
    }
};

class SearchTest : public testing::Test {
protected:
    TempWorld world;
    WatchingConsole console;

    // This must be declared before the three references below, since members are initialised in
    // declaration order and the references bind to its vectors.
    SmallRegister reg = SearchRegister();
    std::vector<TableRow>& main = reg.main;
    std::vector<TableRow>& notary = reg.notary;
    std::vector<std::vector<TableRow>>& owners = reg.owners;

    void SetUp() override { FreshSearch(); }
    // A run state of its own and an empty report, for each case of a table.
    void FreshSearch() {
        ResetRunState();
        PathConfig = {"C:\\REG\\MAIN", "C:\\REG\\NOTARY", "C:\\REG\\AREA"};
        CreateText(ReportFile, "tavrilon.txt");
    }
    void TearDown() override { ResetRunState(); }

    // The tables, and the area list as LoadAreaList would make it of PNU_0001.
    void WriteRegister() {
        reg.Write(world);
        // The count follows owners, so a test that leaves one owner table also gets a search over
        // one area.
        AreaList.areaCount = static_cast<int16_t>(owners.size());
        for (size_t i = 0; i < owners.size(); ++i) {
            // Area entries are numbered from 1 and the rows from 0: owners[1] becomes entry 2 with
            // the table P00002_B. The fixed zeros fit up to nine areas.
            AreaEntry& area = AreaList.entries[i + 1];
            area.areaName = PadRight(reg.areas[i].values[1], 20);
            area.ownerTablePath = "C:\\REG\\AREAS\\P0000" + std::to_string(i + 1) + "_B";
        }
    }
    // The key is taken by value because SearchPerson writes the padded key back into it. The
    // report is closed before reading so that its lines are in the file; another Search in the
    // same test therefore needs SetUp first.
    std::string Search(std::string key, const SearchProfile& profile = ListCheckProfile) {
        WriteRegister();
        SearchPerson(key, profile);
        CloseText(ReportFile);
        return ReadFileBytes("tavrilon.txt");
    }
};

// The owner of the second area has this EGN too but is deleted, which leaves two main hits and one
// notary hit.
TEST_F(SearchTest, EveryMatchIsAHitLineInTableAndRecordOrder) {
    const std::string report = Search("7001011234");
    EXPECT_EQ(report, MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001") + MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F004")
                          + NotaryHit("ИВАНОВ ИВАН", "7001011234", "N001", notaryEgnWidth));
    EXPECT_EQ(hitCount, 3);
    // SearchPerson closes the last table it opened, even though that table gave no hit.
    EXPECT_FALSE(DbfTable.isOpen);
}

// N002 holds the same EGN behind a blank and gives no line: the profile cuts " 6505051234" at 10
// to " 650505123", and the nine digits left after trimming cannot match a key of ten.
TEST_F(SearchTest, AreaHitsNameTheArea) {
    EXPECT_EQ(Search("6505051234"), MainHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "F003")
                                        + AreaHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "ЯМБОЛ"));
}

// SearchPerson changes its caller's string. For example, "700101" with a width of 10 comes back
// with four blanks in front.
TEST_F(SearchTest, TheKeyComesBackPaddedToTheProfileWidth) {
    const struct { const char* key; const SearchProfile& profile; size_t width; } cases[] = {
        {"700101", ListCheckProfile, 10},
        {"ПЕТРОВА", NameCheckProfile, 35},
        {"70010112345", EgnCheckProfile, 11},   // longer than the width: unchanged
    };
    // Only the key is checked here, so the cases share one report and need no new SetUp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string key = M(c.key);
        WriteRegister();
        SearchPerson(key, c.profile);
        EXPECT_EQ(key, PadLeft(M(c.key), c.width));
    }
}

TEST_F(SearchTest, AnEmptyKeyMatchesEveryLiveRecord) {
    for (const char* key : {"", "   "}) {
        SCOPED_TRACE(std::string("key '") + key + "'");
        FreshSearch();
        const std::string report = Search(key);
        size_t lines = 0;
        for (size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(lines, 3u + 2u + 1u + 1u);
        EXPECT_EQ(hitCount, lines);
        EXPECT_EQ(report.find(M("ПЕТРОВ ИВАН ")), std::string::npos) << "deleted records are never hits";
    }
}

TEST_F(SearchTest, NamesArePrefixesComparedAsStored) {
    const struct { const char* key; std::string report; } cases[] = {
        {"ПЕТРОВА", MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001") + MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F004")},
        {"ПЕТРОВ ИВАН", ""},   // deleted in FDA_RE04, lower case in the owner table
        {"петров иван", AreaHit("петров иван", "8001011234", "СЛИВЕН")},
        {"ГЕОРГИЕВ ГЕОРГИ ИВАНОВ", ""},   // longer than every stored name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        FreshSearch();
        EXPECT_EQ(Search(M(c.key), NameCheckProfile), c.report);
    }
}

TEST_F(SearchTest, NulBytesInTheComparedFieldReadAsBlanks) {
    main = {Row({"F009", "A", std::string("ИВАН") + '\0' + "ПЕТРОВ", "1111111111"}),
            Row({"F010", "A", std::string("ИВ") + '\0' + "ДИМОВ", "2222222222"})};
    EXPECT_EQ(Search(M("ИВАН ПЕТРОВ"), NameCheckProfile), MainHit("ИВАН ПЕТРОВ", "1111111111", "F009"));
    FreshSearch();
    EXPECT_EQ(Search(M("ИВ ДИМОВ"), NameCheckProfile), MainHit("ИВ ДИМОВ", "2222222222", "F010"));
}

TEST_F(SearchTest, ARecordIsFoundWhereverItLiesAmongItsNeighbours) {
    // Records are first looked at four at a time: hits at the first and the last place of a
    // four, in the three left over, and next to records that a first look cannot tell apart.
    const std::string nul(1, '\0');
    main = {Row({"F101", "A", "ИВАН ПЕТРОВ", "1000000001"}),
            Row({"F102", "A", "ИВАН ПЕТКОВ", "1000000002"}),
            Row({"F103", "A", "ИВАНА ПЕТРОВА", "1000000003"}),
            Row({"F104", "A", "ИВАН" + nul + "ПЕТРОВ", "1000000004"}),
            Row({"F105", "A", "МАРИЯ", "1000000005"}),
            Row({"F106", "A", "  ИВАН ПЕТРОВ", "1000000006"}),
            Row({"F107", "A", "ИВАН ПЕТРОВ", "1000000007"}, true),
            Row({"F108", "A", "ИВАН ПЕТРОВА", "1000000008"}),
            Row({"F109", "A", "ГЕОРГИ", "1000000009"}),
            Row({"F110", "A", "ИВАН ПЕТРОВ", "1000000010"}),
            Row({"F111", "A", "ИВАН ПЕТ", "1000000011"})};
    EXPECT_EQ(Search(M("ИВАН ПЕТРОВ"), NameCheckProfile),
              MainHit("ИВАН ПЕТРОВ", "1000000001", "F101") + MainHit("ИВАН ПЕТРОВ", "1000000004", "F104")
                  + MainHit("  ИВАН ПЕТРОВ", "1000000006", "F106") + MainHit("ИВАН ПЕТРОВА", "1000000008", "F108")
                  + MainHit("ИВАН ПЕТРОВ", "1000000010", "F110"));
    // Every EGN begins with the same eight bytes: every record passes the first look.
    FreshSearch();
    EXPECT_EQ(Search("1000000008"), MainHit("ИВАН ПЕТРОВА", "1000000008", "F108"));
    FreshSearch();
    EXPECT_EQ(Search("1000000007"), "") << "deleted";
}

TEST_F(SearchTest, ARecordCutShortIsComparedWithTheEarlierContent) {
    // FDA_RE04 over more than one block of the reader, its last record 5 bytes short: the end of
    // its EGN is what the record before it left.
    main.assign(2 * MaxScanBlockBytes / 39, Row({"F001", "A", "ИВАНОВ ИВАН", "1111111111"}));
    // The cut removes the last five digits of this EGN. "22222" is read from the file and "11111"
    // stays from the record before, so the search sees 2222211111.
    main.push_back(Row({"F999", "B", "ПОСЛЕДЕН", "2222222222"}));
    WriteRegister();
    std::string bytes = TableBytes(MainFields, main);
    bytes.resize(bytes.size() - 5);
    // This replaces the intact table WriteRegister has just written, so it must come after it.
    WriteTableFile(world.Home() + "/REG/MAIN/FDA_RE04", bytes);
    const struct { const char* key; int hits; } cases[] = {{"2222211111", 1}, {"2222222222", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string key = c.key;
        SearchPerson(key, ListCheckProfile);
        // The second search expects 0 after a first one that counted 1: each search starts its
        // count anew, while the report goes on growing.
        EXPECT_EQ(hitCount, c.hits);
    }
    CloseText(ReportFile);
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), MainHit("ПОСЛЕДЕН", "2222211111", "F999"));
}

// The empty key would match any live record, so an empty report shows that none was offered as a
// hit.
TEST_F(SearchTest, TablesWithoutLiveRecordsAddNothing) {
    main = {};
    notary = {Row({"N001", "ИВАНОВ ИВАН", "7001011234"}, true)};
    owners = {{}};
    EXPECT_EQ(Search(""), "");
    EXPECT_EQ(hitCount, 0);
}

TEST_F(SearchTest, AFieldTheTableLacksIsWhatTheEarlierTableLeft) {
    // An owner table of one field searched by name compares, for every record, the name that
    // the last record of NDA_RE05 left in FieldValues, as every reading of field 2 would.
    const struct { const char* key; std::string report; } cases[] = {
        {"СТОЯНОВ", NotaryHit("СТОЯНОВ СТОЯН", " 6505051234", "N002", notaryEgnWidth) + AreaHit("СТОЯНОВ СТОЯН", "1234567890", "ЯМБОЛ")},
        {"ИВАНОВ", NotaryHit("ИВАНОВ ИВАН", "7001011234", "N001", notaryEgnWidth)},   // the last record read, not the last hit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        FreshSearch();
        owners = {{Row({"1234567890"})}};
        WriteRegister();
        WriteTableFile(world.Home() + "/REG/AREAS/P00001_B", TableBytes({{"EGN", 'C', 10}}, owners[0]));
        std::string key = M(c.key);
        SearchPerson(key, NameCheckProfile);
        CloseText(ReportFile);
        EXPECT_EQ(ReadFileBytes("tavrilon.txt"), c.report);
    }
}

// 70000 matches are more than 16 bits can hold. A count that wrapped would show 70000 - 65536 =
// 4464 here, and exactly 65536 matches would look like none.
TEST_F(SearchTest, AKeyMatchingVeryManyRecordsIsStillFound) {
    std::vector<TableRow> many(70000, Row({"1234567890", "X"}));
    owners = {many};
    Search("1234567890");
    EXPECT_EQ(hitCount, 65535) << "the 16-bit count stays at its top rather than wrap to none";
}

TEST_F(SearchTest, AMissingTableEndsTheRunKeepingTheHitLines) {
    const struct { const char* name; const char* missingHost; int runError; std::string report; } cases[] = {
        {"a missing owner table", "/REG/AREAS/P00002_B.DBF", DosFileNotFound, MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001")
             + MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F004") + NotaryHit("ИВАНОВ ИВАН", "7001011234", "N001", notaryEgnWidth)},
        {"a missing FDA_RE04", "/REG/MAIN/FDA_RE04.DBF", DosFileNotFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSearch();
        WriteRegister();
        std::remove((world.Home() + c.missingHost).c_str());
        std::string key = "7001011234";
        const ProgramEnded ended = RunInProcess([&] { SearchPerson(key, ListCheckProfile); });
        EXPECT_EQ(ended.exitCode, c.runError);
        EXPECT_EQ(ReadFileBytes("tavrilon.txt"), c.report);
    }
}

// The forty columns that the status text is centred in and that are blanked at the end.
std::string StatusRow(const ScreenCells& cells) { return ScreenText(cells, 12, 20, 59); }

// Each text is centred in 40 columns, with an odd blank going to the right: the 37 characters of
// the notary text get one blank before and two after.
TEST_F(SearchTest, TheStatusLineNamesEachTableAndIsClearedAtTheEnd) {
    Search("7001011234");
    ASSERT_EQ(console.offered.size(), 5u) << "a status line per table, then the cleared one";
    EXPECT_EQ(StatusRow(console.offered[0]), "     Проверяват се основни преписки     ");
    EXPECT_EQ(StatusRow(console.offered[1]), " Проверяват се преписки за нот. актове  ");
    EXPECT_EQ(StatusRow(console.offered[2]), "       Проверява се землище ЯМБОЛ       ");
    EXPECT_EQ(StatusRow(console.offered[3]), "      Проверява се землище СЛИВЕН       ");
    for (int col = 20; col <= 59; ++col) EXPECT_EQ(ScreenAttr(console.offered[0], 12, col), 0x17);
    EXPECT_EQ(StatusRow(console.offered[4]), std::string(40, ' '));
    EXPECT_EQ(StatusRow(Screen), std::string(40, ' '));
    // Clearing blanks the text but leaves the colour of the line.
    EXPECT_EQ(ScreenAttr(Screen, 12, 20), 0x17);
    EXPECT_EQ(ScreenText(Screen, 12, 1, 19), std::string(19, ' '));
}

// The text of 41 characters starts at column 20 and ends at column 60. Clearing covers columns 20
// to 59 only, so the final letter stays on the screen.
TEST_F(SearchTest, ALongAreaStatusReachesPastColumn59AndKeepsItsEnd) {
    reg.areas[0].values[1] = M("ГОЛЯМО ТРИ КЛАДЕНЦИЯ");   // 20 letters: a status text of 41
    Search("7001011234");
    EXPECT_EQ(ScreenText(console.offered[2], 12, 20, 60), "Проверява се землище ГОЛЯМО ТРИ КЛАДЕНЦИЯ");
    EXPECT_EQ(ScreenText(Screen, 12, 20, 60), std::string(40, ' ') + "Я");
}

// listcheck writes row 11 before the status line of FDA_RE04 and rows 13 and 14 after it.
TEST_F(SearchTest, TheMainTableProgressFramesItsStatusLine) {
    std::vector<std::string> calls;
    // The first callback runs with the table open, so its record count can be shown, and before
    // the status line is written; the second runs right after that line.
    const MainTableProgress progress{
        [&] {
            calls.push_back("opened " + std::to_string(DbfTable.isOpen) + " " + std::to_string(DbfTable.recordCount)
                            + " [" + StatusRow(Screen) + "]");
        },
        [&] { calls.push_back("after [" + StatusRow(Screen) + "]"); }};
    WriteRegister();
    std::string key = "7001011234";
    SearchPerson(key, ListCheckProfile, progress);
    // The count of 4 is the header's and includes the deleted record.
    EXPECT_EQ(calls, (std::vector<std::string>{"opened 1 4 [" + std::string(40, ' ') + "]",
                                               "after [     Проверяват се основни преписки     ]"}));
}

// A damaged record count that claims records beyond the end of the file: the records that are
// there are searched once, whichever table it is, and a last record that matched is not
// written again for every record claimed after it.
TEST_F(SearchTest, RecordsClaimedBeyondTheEndAreNoHits) {
    const std::string expected = MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001")
                                 + MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F004")
                                 + NotaryHit("ИВАНОВ ИВАН", "7001011234", "N001", notaryEgnWidth);
    owners[1] = {Row({"7001011234", "ПЕТРОВА МАРИЯ"})};   // the last record of the last table matches
    const std::string areaHit = AreaHit("ПЕТРОВА МАРИЯ", "7001011234", "СЛИВЕН");
    const struct { const char* name; const char* table; uint32_t claimed; } cases[] = {
        {"FDA_RE04 claims one record more", "/REG/MAIN/FDA_RE04", 5},
        {"FDA_RE04 claims 2^31 - 1", "/REG/MAIN/FDA_RE04", 0x7FFFFFFF},
        {"NDA_RE05 claims 2^31 - 1", "/REG/NOTARY/NDA_RE05", 0x7FFFFFFF},
        {"an owner table claims one record more", "/REG/AREAS/P00002_B", 2},
        {"an owner table claims 2^31 - 1", "/REG/AREAS/P00002_B", 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSearch();
        WriteRegister();
        std::string bytes = ReadFileBytes(world.Home() + c.table + ".DBF");
        PutLe32(bytes, 4, c.claimed);
        WriteFileBytes(world.Home() + c.table + ".DBF", bytes);
        std::string key = "7001011234";
        SearchPerson(key, ListCheckProfile);
        EXPECT_EQ(hitCount, 4);
        CloseText(ReportFile);
        EXPECT_EQ(ReadFileBytes("tavrilon.txt"), expected + areaHit);
    }
}

// The field is cut to the profile's width, then trimmed, then compared with the trimmed key as a
// prefix. " 8001011234" cut at 10 leaves "800101123" after the trim, so a key of those nine digits
// matches and the full ten do not.
TEST(KeyMatches, TheMatchingRule) {
    const struct { const char* name; const char* key; const char* value; const SearchProfile& profile; bool matches; } cases[] = {
        {"a whole EGN", "8001011234", "8001011234", ListCheckProfile, true},
        {"the key padded with blanks", "   8001011234", "8001011234", EgnCheckProfile, true},
        {"trailing blanks of the field", "8001011234", "8001011234     ", ListCheckProfile, true},
        {"a shorter key is a prefix", "800101", "8001011234", ListCheckProfile, true},
        {"a blank before the EGN, cut at 10", "8001011234", " 8001011234", ListCheckProfile, false},
        {"the cut comes before the trim", "800101123", " 8001011234", ListCheckProfile, true},
        {"an 11-digit key against 10", "80010112345", "80010112345", ListCheckProfile, false},
        {"the name profile takes the whole field", "ИВАН ПЕТРОВ ГЕОРГИЕВ", "  ИВАН ПЕТРОВ ГЕОРГИЕВ", NameCheckProfile, true},
        {"an empty key matches anything", "", "8001011234", ListCheckProfile, true},
        {"a blank key matches an empty field", "    ", "", NameCheckProfile, true},
        {"no case folding", "иван", "ИВАН", NameCheckProfile, false},
        {"the field shorter than the key", "ИВАН ПЕТРОВ", "ИВАН", NameCheckProfile, false},
        {"a different byte", "8001011235", "8001011234", ListCheckProfile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyMatches(M(c.key), M(c.value), c.profile), c.matches);
    }
}

// Most fields are told apart from the key by their first word of bytes: these are the fields
// where that word alone would say wrong.
TEST(KeyMatches, TheFirstBytesOfTheFieldDecideNoMoreThanTheRuleDoes) {
    constexpr SearchProfile CutAtTwo{10, 4, 3, 1, 2};
    const std::string nul(1, '\0');
    const struct { const char* name; std::string key; std::string value; const SearchProfile& profile; bool matches; } cases[] = {
        {"a NUL among the first bytes reads as the key's blank", "AB CD", "AB" + nul + "CDE", NameCheckProfile, true},
        {"a NUL where the key has no blank", "ABXC", "AB" + nul + "C", NameCheckProfile, false},
        {"a blank among the key's first bytes", "A B", "A BC", NameCheckProfile, true},
        {"the fourth byte differs", "8002", "8001011234", ListCheckProfile, false},
        {"the fifth byte differs", "80010", "8001111234", ListCheckProfile, false},
        {"a key of one byte", "8", "8001011234", ListCheckProfile, true},
        {"a key of one byte that differs", "9", "8001011234", ListCheckProfile, false},
        {"a field of three bytes", "AB", "AB ", NameCheckProfile, true},
        {"a field of three bytes that differs", "AC", "ABC", NameCheckProfile, false},
        {"an empty field", "A", "", NameCheckProfile, false},
        {"blanks before the key", "ABCD", "  ABCD", NameCheckProfile, true},
        {"a NUL before the key", "ABCD", nul + "ABCD", NameCheckProfile, true},
        {"a cut before the fourth byte", "80", "8001011234", CutAtTwo, true},
        {"a key longer than the cut", "800", "8001011234", CutAtTwo, false},
        {"a key shorter than a word, the field longer", "80", "8100000000", CutAtTwo, false},
        {"the eighth byte differs", "80010113", "8001011234", ListCheckProfile, false},
        {"the ninth byte differs", "800101124", "8001011234", ListCheckProfile, false},
        {"a NUL as the eighth byte, the key's blank", "ABCDEFG HI", "ABCDEFG" + nul + "HIJ", NameCheckProfile, true},
        {"a blank as the eighth byte, the key's NUL", "ABCDEFG" + nul + "HI", "ABCDEFG HIJ", NameCheckProfile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyMatches(c.key, c.value, c.profile), c.matches);
    }
}

// The sample register the demo and the benchmarks use: its description must agree with what
// the search finds in it.
TEST(SampleRegister, SearchFindsWhatTheGeneratorWrote) {
    TempWorld world;
    ScriptedConsole console;
    ResetRunState();
    // The generator returns its description and also stores it in the directory, from where
    // LoadSampleRegister must read back the same figures.
    const SampleRegister reg = WriteSampleRegister(world.Home(), 6000, 7, 'C');
    SampleRegister loaded;
    ASSERT_TRUE(LoadSampleRegister(world.Home(), loaded));
    EXPECT_EQ(loaded.files, reg.files);
    EXPECT_EQ(loaded.absentEgn, reg.absentEgn);
    EXPECT_EQ(loaded.bytes, reg.bytes);
    EXPECT_EQ(reg.records, 6000u);
    ASSERT_EQ(loaded.persons.size(), reg.persons.size());
    ASSERT_GE(reg.persons.size(), 4u);

    PathConfig = {reg.mainDir, reg.notaryDir, reg.areaDir};
    // LoadAreaList depends on the paths set just before, and the searches below depend on the list
    // it fills.
    LoadAreaList();
    EXPECT_EQ(AreaList.areaCount, reg.areaCount);
    CreateText(ReportFile, "tavrilon.txt");
    for (const SamplePerson& person : reg.persons) {
        SCOPED_TRACE(person.egn);
        std::string key = person.egn;
        SearchPerson(key, ListCheckProfile);
        EXPECT_EQ(hitCount, person.egnHits);
        // The search by EGN left its padded key here, so the string is set anew before each
        // search.
        key = person.name;
        SearchPerson(key, NameCheckProfile);
        EXPECT_EQ(hitCount, person.nameHits);
    }
    std::string key = reg.absentEgn;
    SearchPerson(key, EgnCheckProfile);
    EXPECT_EQ(hitCount, 0);

    // The first person is placed in every kind of table.
    CloseText(ReportFile);
    // Creating the report again drops the lines of all earlier searches, so the words looked for
    // below can only come from the first person.
    CreateText(ReportFile, "tavrilon.txt");
    key = reg.persons[0].egn;
    SearchPerson(key, ListCheckProfile);
    CloseText(ReportFile);
    const std::string report = ReadFileBytes("tavrilon.txt");
    for (const char* place : {" преписка ", " молба за НА ", " землище "})
        EXPECT_NE(report.find(M(place)), std::string::npos) << place;
}

}  // namespace
