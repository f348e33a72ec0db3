// The pick list of files: what it lists, how it is moved through, what it hands back, and
// the "more" mark of a list longer than its window.
#include "tests/support/support.h"
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// These tests run the pick list against real files in a temporary directory, with a scripted
// console supplying the keys. A test creates files with Touch and passes a mask or name to Pick,
// which leaves its console in the fixture. The test then checks the returned name, the screen
// shots and the keys left over. Shots belong to the latest Pick alone, so they must be read before
// the next one.
constexpr PickColours Colours{0x3E, 0x1C, 0x1F, 0x4F, 0x1D, 0x1B};
constexpr int Col = 20, FirstRow = 5, LastRow = 23;   // 17 entries visible

// The screen column of a byte offset into a row's UTF-8 text.
int ColumnAt(const std::string& row, size_t byteOffset) {
    // Screen columns count from 1. A row that starts with a three-byte frame character and a blank
    // gives column 3 for byte offset 4.
    int col = 1;
    // UTF-8 continuation bytes have the form 10xxxxxx and take no column of their own, so only the
    // other bytes advance the count.
    for (size_t i = 0; i < byteOffset; ++i) col += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
    return col;
}

class PickFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The frame characters are set after the reset, and the corner checks below rely on this
        // single-line set.
        ResetScreen();
        SetFrameChars(MikSingleFrame);
    }
    void TearDown() override { ResetScreen(); }
    void Touch(const std::string& relative, const std::string& bytes = "x") {
        WriteFileBytes(world.Work() + "/" + relative, bytes);
    }
    // Runs the list over `name` with `keys`; returns its result and leaves `name` as it came.
    bool Pick(std::string& name, const std::string& keys, bool letterJump = true) {
        console.reset();   // its destructor puts the terminal back: before the new one
        console = std::make_unique<ScriptedConsole>(keys);
        return PickFile(name, 0x3F, Col, FirstRow, LastRow, Colours, true, letterJump);
    }
    // The names on the list as first shown, one per visible row, trailing blanks dropped.
    std::vector<std::string> Listed(size_t shot = 0) const {
        // Columns Col + 2 to Col + 14, both included, give 13 cells for a name. Asking for a shot
        // that was not taken throws, because at() checks the index.
        std::vector<std::string> names;
        const auto& cells = console->Shots().at(shot).cells;
        for (int r = FirstRow + 1; r < LastRow; ++r) {
            std::string text = ScreenText(cells, r, Col + 2, Col + 14);
            // On a blank row find_last_not_of returns npos. Adding 1 wraps it to 0, so the whole
            // text is erased and the row is skipped.
            text.erase(text.find_last_not_of(' ') + 1);
            if (!text.empty()) names.push_back(text);
        }
        return names;
    }

    TempWorld world;
    // Null until the first Pick, so a test must call Pick before Listed or Shots. Declared after
    // world, it is destroyed first.
    std::unique_ptr<ScriptedConsole> console;
};

}  // namespace

// The name is found although its case differs from the file's, and it comes back as typed, not as
// it stands on disk. The key script is empty because no list waits for input.
TEST_F(PickFileTest, PlainNameOfAnExistingFileIsTakenWithoutAList) {
    Touch("R.TXT");
    std::string name = "r.txt";
    EXPECT_TRUE(Pick(name, ""));
    EXPECT_EQ(name, "r.txt");
    EXPECT_TRUE(console->Shots().empty());
}

// Sorting ignores case: b.txt stands between A.TXT and C.DAT, where plain byte order would put it
// after both. The mask *.* also takes README, which has no dot.
TEST_F(PickFileTest, ListsMatchingEntriesSortedDirectoriesFirst) {
    for (const char* f : {"b.txt", "A.TXT", "C.DAT", "README", "отчет.txt"}) Touch(f);
    MakeDirs(world.Work() + "/SUB");
    Touch(".hidden");
    std::string all = "*.*";
    EXPECT_FALSE(Pick(all, "<Esc>"));
    EXPECT_EQ(all, "");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"SUB\\", ".hidden", "A.TXT", "b.txt", "C.DAT", "README", "отчет.txt"}));

    // The mask filters files without regard to case, but directories stay on the list whatever the
    // mask, so that they can still be entered.
    std::string texts = "*.TXT";
    Pick(texts, "<Esc>");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"SUB\\", "A.TXT", "b.txt", "отчет.txt"}));
}

TEST_F(PickFileTest, WindowFrameTitleColoursAndDetails) {
    Touch("A.TXT", std::string(1234, 'a'));
    Touch("B.TXT");
    std::string name = "*.*";
    Pick(name, "<Esc>");
    const auto& cells = console->Shots().at(0).cells;
    EXPECT_EQ(ScreenText(cells, FirstRow, Col, Col), "┌");
    EXPECT_EQ(ScreenText(cells, LastRow, Col, Col), "└");
    EXPECT_NE(ScreenText(cells, FirstRow).find(" *.* "), std::string::npos);
    EXPECT_EQ(ScreenAttr(cells, FirstRow, Col), Colours.frame);
    EXPECT_EQ(ScreenAttr(cells, FirstRow + 1, Col + 2), Colours.selected);   // A.TXT, current
    EXPECT_EQ(ScreenAttr(cells, FirstRow + 2, Col + 2), Colours.window);
    const std::string row = ScreenText(cells, FirstRow + 1);
    EXPECT_NE(row.find(" 1234 "), std::string::npos) << row;
    const std::string other = ScreenText(cells, FirstRow + 2);
    // The blanks on both sides keep the search from hitting a digit inside another number. The
    // offset found is that of the leading blank, hence the + 1 when the colour of the digit is
    // read.
    const size_t size = other.find(" 1 ");
    ASSERT_NE(size, std::string::npos) << other;
    EXPECT_EQ(ScreenAttr(cells, FirstRow + 2, ColumnAt(other, size) + 1), Colours.details);
    // Gone again: the screen is as it was.
    EXPECT_EQ(Screen, ScreenCells{});
}

namespace {

// Each row runs on a fresh list of 32 entries with 17 visible. Counting from 0, PgDn goes from 0
// to 17, which is F18. A second PgDn would reach 34 and is held at 31, G2, and PgUp from there
// gives 14, F15.
const struct {
    const char* name;
    const char* keys;
    const char* chosen;
} choices[] = {
    {"Enter takes the current entry", "<Enter>", "F01.TXT"},
    {"Down moves on", "<Down><Down><Enter>", "F03.TXT"},
    {"Up stops at the first", "<Up><Enter>", "F01.TXT"},
    {"End goes to the last", "<End><Enter>", "G2.TXT"},
    {"Down stops at the last", "<End><Down><Enter>", "G2.TXT"},
    {"PgDn moves a window", "<PgDn><Enter>", "F18.TXT"},
    {"PgDn stops at the last", "<PgDn><PgDn><Enter>", "G2.TXT"},
    {"PgUp moves a window back", "<PgDn><PgDn><PgUp><Enter>", "F15.TXT"},
    {"PgUp stops at the first", "<Down><PgUp><Enter>", "F01.TXT"},
    {"Home", "<End><Home><Enter>", "F01.TXT"},
    {"the left button takes it", "<Down><MouseLeft>", "F02.TXT"},
    {"a letter jumps to the next entry with it", "g<Enter>", "G1.TXT"},
    {"the same letter again goes on", "gg<Enter>", "G2.TXT"},
    {"letters are matched without case", "G<Enter>", "G1.TXT"},
    {"a letter past the last wraps round", "<End>f<Enter>", "F01.TXT"},
};

}  // namespace

TEST_F(PickFileTest, KeysChooseAnEntry) {
    // The zero before one-digit numbers makes name order equal number order, which the expected
    // choices depend on.
    for (int i = 1; i <= 30; ++i) Touch((i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT");
    Touch("G1.TXT");
    Touch("G2.TXT");
    // Sorted: F01..F30, G1, G2; 17 of them visible.
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        std::string name = "*.*";
        EXPECT_TRUE(Pick(name, c.keys));
        EXPECT_EQ(name, c.chosen);
        // A list that closed too early would leave keys unread, even if it happened to return the
        // right name.
        EXPECT_EQ(console->KeysLeft(), 0u);
    }
}

// With the jump on, the same keys would give B.TXT. Here b is ignored and Enter takes the first
// entry.
TEST_F(PickFileTest, LettersDoNothingWithoutLetterJump) {
    Touch("A.TXT");
    Touch("B.TXT");
    std::string name = "*.*";
    EXPECT_TRUE(Pick(name, "b<Enter>", false));
    EXPECT_EQ(name, "A.TXT");
}

TEST_F(PickFileTest, LongListShowsTheMoreMarkWhileEntriesLieBelow) {
    for (int i = 1; i <= 30; ++i) Touch((i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT");
    std::string name = "*.*";
    Pick(name, "<End><Esc>");
    // Shot 0 shows the list before End is handled, shot 1 after it.
    const auto& top = console->Shots().at(0).cells;
    const std::string bottom = ScreenText(top, LastRow);
    const size_t mark = bottom.find("  за още  ");
    ASSERT_NE(mark, std::string::npos) << bottom;
    // The offset must go through ColumnAt, since frame characters and Cyrillic letters take
    // several bytes but one column each.
    EXPECT_EQ(ScreenAttr(top, LastRow, ColumnAt(bottom, mark)), Colours.marks);
    EXPECT_EQ(Listed(0).size(), 17u);
    EXPECT_EQ(Listed(0).back(), "F17.TXT");
    // At the end nothing lies below: the mark gives way to the frame.
    EXPECT_EQ(ScreenText(console->Shots().at(1).cells, LastRow).find("за още"), std::string::npos);
    // The last window holds F14 to F30, again 17 entries.
    EXPECT_EQ(Listed(1).back(), "F30.TXT");

    // This mask matches F01 to F09. Nine entries fit into 17 rows, so there is nothing below to
    // announce.
    std::string few = "F0*.*";
    Pick(few, "<Esc>");
    EXPECT_EQ(ScreenText(console->Shots().at(0).cells, LastRow).find("за още"), std::string::npos);
}

TEST_F(PickFileTest, DirectoriesOpenAndLeadBack) {
    Touch("TOP.TXT");
    Touch("SUB/INNER.TXT");
    Touch("SUB/DEEP/LAST.TXT");
    std::string name = "*.*";
    // SUB\ is first; inside it "..", DEEP\, INNER.TXT.
    EXPECT_TRUE(Pick(name, "<Enter><Down><Down><Enter>"));
    // The result is relative to the starting directory, with the directory entered put before the
    // name.
    EXPECT_EQ(name, "SUB\\INNER.TXT");
    EXPECT_EQ(Listed(1), (std::vector<std::string>{"..\\", "DEEP\\", "INNER.TXT"}));

    // Into SUB, into DEEP, ".." back to SUB, ".." back to the top, then TOP.TXT.
    name = "*.*";
    // Entering or leaving a directory makes the first entry current. That is why Enter alone
    // follows twice after DEEP opens: each time it takes the ".." at the top.
    EXPECT_TRUE(Pick(name, "<Enter><Down><Enter><Enter><Enter><Down><Enter>"));
    EXPECT_EQ(name, "TOP.TXT");
}

// A directory's name without a mask lists what is in it. One Enter takes ONE.TXT, so this list
// starts on the file and not on "..". The result keeps the directory as typed, while the disk
// still has it in capitals.
TEST_F(PickFileTest, DirectoryNameListsItsEntries) {
    Touch("DATA/ONE.TXT");
    std::string name = "data";
    EXPECT_TRUE(Pick(name, "<Enter>"));
    EXPECT_EQ(name, "data\\ONE.TXT");
    EXPECT_TRUE(std::filesystem::exists(world.Work() + "/DATA/ONE.TXT"));
}

TEST_F(PickFileTest, EscOrNothingToListGivesAnEmptyName) {
    Touch("A.TXT");
    for (const char* keys : {"<Esc>", "<Down><MouseRight>"}) {
        SCOPED_TRACE(keys);
        std::string name = "*.*";
        EXPECT_FALSE(Pick(name, keys));
        EXPECT_EQ(name, "");
    }
    // The work directory has no subdirectories here. One would be listed under any mask, and a
    // list would then appear.
    std::string none = "*.DBF";
    EXPECT_FALSE(Pick(none, ""));
    EXPECT_EQ(none, "");
    EXPECT_TRUE(console->Shots().empty());
    std::string missing = "GONE.TXT";
    EXPECT_FALSE(Pick(missing, ""));
    EXPECT_EQ(missing, "");
}
