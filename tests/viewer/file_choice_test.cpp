// Which file the viewer shows: the file given, found along PATH, the missing-file notice and
// the pick list at start, and the two commands that open another file.
#include "tests/viewer/viewer_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {


// Follows the choice of a file from the name given to the screen that shows it. A name found in
// the work folder or along PATH is loaded at once; otherwise come the notice, the pick list and a
// name prompt, and leaving that choice ends the program with exit code 0. Within the viewer, F3 or
// Alt-F opens the list and Ctrl-K D the prompt, and a load resets position and markers. Tests move
// the window before opening a file, so a top line of 1 proves that the load took place.
// RunInProcess wraps the runs that end the program, so that the test can go on.
const std::string NoticeText = "     ЛИПСВА ФАЙЛ    ";

// The first screen that shows the missing-file notice, or nullptr.
const ScriptedConsole::Shot* NoticeShot(const ScriptedConsole& console) {
    // Shots are searched in the order they were taken. The pointer returned leads to an element of
    // the console's list, so the console has to outlive its use.
    for (const auto& shot : console.Shots())
        if (ScreenText(shot.cells, 12, 27, 46) == NoticeText) return &shot;
    return nullptr;
}

// The first screen with a pick list framed at column 20, row 5, or nullptr.
const ScriptedConsole::Shot* ListShot(const ScriptedConsole& console) {
    // The notice has the same double corner, but at row 10, so a corner at row 5 tells the list
    // from it. A list opened from within the viewer has a single frame and is not found here.
    for (const auto& shot : console.Shots())
        if (ScreenText(shot.cells, 5, 20, 20) == "╔") return &shot;
    return nullptr;
}

}  // namespace

TEST_F(ViewerTest, FileOnlyInAPathDirectoryIsShownWithoutAList) {
    WriteFileBytes(world.Path("reports/ONPATH.TXT"), "from the path\r\n");
    // The file lies in the second PATH folder, and this test makes no folder for the first, so the
    // search must go on past an entry that yields nothing.
    EnvironmentVariable path("PATH", world.Path("nothing") + PathListSeparator + world.Path("reports"));
    const ScriptedConsole& console = RunViewer("<Esc>", "ONPATH.TXT");
    EXPECT_EQ(NoticeShot(console), nullptr);
    EXPECT_EQ(ListShot(console), nullptr);
    // The missing-file notice sounds its tones, so silence is a second sign that it did not
    // appear.
    EXPECT_TRUE(console.Tones().empty());
    const ScreenCells& seen = console.ScreenAtLastRequest();
    EXPECT_EQ(TextRow(seen, 1), Visible("from the path", 1));
    EXPECT_EQ(ScreenText(seen, 25, 3, 15), "ONPATH.TXT   ");
}

TEST_F(ViewerTest, MissingFileShowsTheNoticeAndThePickList) {
    WriteWork("A.TXT", "file a\r\n");
    WriteWork("B.TXT", "file b\r\n");
    // The list: A.TXT, B.TXT; Down and Enter pick B. Then the name prompt wants an existing
    // name: a wrong one first, then A.TXT; B, the one picked, is shown.
    const ScriptedConsole& console = RunViewer("<Down><Enter>NONE.TXT<Enter><Enter>A.TXT<Enter><Esc>", "GONE.TXT");

    const ScriptedConsole::Shot* notice = NoticeShot(console);
    ASSERT_NE(notice, nullptr);
    // The notice box runs from row 10, column 20 to row 15, column 60.
    EXPECT_EQ(ScreenText(notice->cells, 10, 20, 20), "╔");
    EXPECT_EQ(ScreenText(notice->cells, 15, 60, 60), "╝");
    EXPECT_NE(ScreenText(notice->cells, 10, 20, 60).find(" РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ "), std::string::npos);
    // 0x9F is 0x1F with the top bit set, so the message has an attribute of its own within the
    // box.
    EXPECT_EQ(ScreenAttr(notice->cells, 12, 27), 0x9F);
    EXPECT_EQ(ScreenAttr(notice->cells, 11, 21), 0x1F);
    // The two-way tone, then half a second.
    ASSERT_EQ(console.Tones().size(), 100u);
    // The tones rise from 35 to 1750 at the fiftieth, which is 50 times 35, and fall back to 35 at
    // the hundredth.
    EXPECT_EQ(console.Tones().front(), 35);
    EXPECT_EQ(console.Tones()[49], 1750);
    EXPECT_EQ(console.Tones().back(), 35);
    ASSERT_FALSE(console.Delays().empty());
    // The index counts the delays made before this one, so a pause added to or taken from the
    // notice shifts it.
    EXPECT_EQ(console.Delays()[102], 500);

    const ScriptedConsole::Shot* list = ListShot(console);
    ASSERT_NE(list, nullptr);
    std::string rows;
    // The 13 cells hold a leading blank and a name of up to 12 characters, the full length of an
    // 8.3 name. The bar marks where a row ends, so that a shifted blank shows up in the
    // comparison.
    for (int r = 6; r <= 7; ++r) rows += ScreenText(list->cells, r, 21, 33) + "|";
    EXPECT_EQ(rows, " A.TXT       | B.TXT       |");

    EXPECT_TRUE(SomeShotShowsStatus(console, "Файла не е намерен. Натиснете клавиш..."));
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(MikToUtf8(ViewerState.fileName), "B.TXT");
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible("file b", 1));
    EXPECT_FALSE(SwapFileLeft());
}

TEST_F(ViewerTest, NamePromptAfterTheListOffersTheGivenName) {
    WriteWork("A.TXT", "file a\r\n");
    // Enter picks A.TXT, yet the prompt must offer the name given at the start, in the lower case
    // in which it came.
    ScriptedConsole console("<Enter><Esc>");
    RunInProcess([] { ViewFile("gone.txt"); });
    EXPECT_TRUE(SomeShotShowsStatus(console, "Файл: gone.txt "));
}

// viewfile without a name: the user is to choose, so no notice, no tone and no name prompt;
// the file picked is shown. Esc there, or a folder without files, ends with exit code 0.
TEST_F(ViewerTest, NoNameGoesStraightToThePickList) {
    const struct { const char* name; bool withFiles; const char* keys; int exitCode; } cases[] = {
        {"the file picked is shown", true, "<Down><Enter><Esc>", -100},   // ViewFile returns
        {"Esc in the list", true, "<Esc>", 0},
        {"an empty folder", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStart();
        std::filesystem::remove(world.Work() + "/A.TXT");
        std::filesystem::remove(world.Work() + "/B.TXT");
        if (c.withFiles) {
            WriteWork("A.TXT", "file a\r\n");
            WriteWork("B.TXT", "file b\r\n");
        }
        ScriptedConsole console(c.keys);
        const ProgramEnded ended = RunInProcess([] { ViewFile(""); });
        EXPECT_EQ(ended.exitCode, c.exitCode);
        EXPECT_EQ(console.KeysLeft(), 0u);
        EXPECT_FALSE(console.RanOutOfKeys());
        EXPECT_EQ(NoticeShot(console), nullptr);
        EXPECT_TRUE(console.Tones().empty());
        EXPECT_FALSE(SomeShotShowsStatus(console, "Файл: "));
        // The list in the frame set up at start: single-line, as no notice came before it.
        const bool listShown = std::any_of(console.Shots().begin(), console.Shots().end(), [](const auto& shot) {
            return ScreenText(shot.cells, 5, 20, 20) == "┌";
        });
        EXPECT_EQ(listShown, c.withFiles);
        if (std::string(c.keys) == "<Down><Enter><Esc>") {
            EXPECT_EQ(MikToUtf8(ViewerState.fileName), "B.TXT");
            EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible("file b", 1));
        }
    }
}

namespace {

// The four ways out differ in what they leave on the screen: only Esc at the name prompt takes the
// main window down. A list without entries ends the program without asking for a key, hence its
// empty script.
const struct {
    const char* name;
    bool withFiles;
    const char* keys;
    bool windowStays;   // the viewer's frame is still on the screen
} startExits[] = {
    {"Esc in the pick list", true, "<Esc>", true},
    {"the right button in the pick list", true, "<MouseRight>", true},
    {"a list without entries", false, "", true},
    {"Esc at the name prompt", true, "<Enter><Esc>", false},
};

}  // namespace

TEST_F(ViewerTest, LeavingTheStartChoiceEndsWithExitCode0) {
    for (const auto& c : startExits) {
        SCOPED_TRACE(c.name);
        FreshStart();
        // A file written for the case before would give the list an entry. Removing one that does
        // not exist is no error, so the first case passes through here too.
        std::filesystem::remove(world.Work() + "/A.TXT");
        if (c.withFiles) WriteWork("A.TXT", "file a\r\n");
        ScriptedConsole console(c.keys);
        const ProgramEnded ended = RunInProcess([] { ViewFile("GONE.TXT"); });
        EXPECT_EQ(ended.exitCode, 0);
        EXPECT_EQ(console.KeysLeft(), 0u);
        // With no keys left over and none asked for beyond the script, the program ended exactly
        // at the last key.
        EXPECT_FALSE(console.RanOutOfKeys());
        EXPECT_FALSE(SwapFileLeft());   // the store is made only after the choice
        EXPECT_EQ(ScreenText(Screen, 25, 1, 1) == "└", c.windowStays);
        if (!c.windowStays) {
            EXPECT_EQ(Screen[0][0], Cell{});   // what lay under the main window
        }
    }
}

TEST_F(ViewerTest, OpenFromListLoadsTheChosenFile) {
    WriteWork("A.TXT", NumberedLines(50));
    WriteWork("B.TXT", "file b\r\n");
    for (const char* key : {"<F3>", "<AltF>"}) {
        SCOPED_TRACE(key);
        FreshStart();
        // The keys first change what a load must reset: the top line, the column and marker 5. The
        // ruler is switched on as well, but has to stay. <Down> then moves from A.TXT to B.TXT in
        // the list.
        const ScriptedConsole& console = RunViewer(std::string("<PgDn><Right><CtrlK>5<AltR>") + key + "<Down><Enter><Esc>", "A.TXT");
        const ScriptedConsole::Shot* list = ListShot(console);
        ASSERT_EQ(list, nullptr) << "no notice came before, so the list keeps the single frame";
        EXPECT_EQ(MikToUtf8(ViewerState.fileName), "B.TXT");
        EXPECT_EQ(ViewerState.topLine, 1);
        EXPECT_EQ(ViewerState.firstColumn, 1);
        EXPECT_EQ(ViewerState.lineCount, 1);
        EXPECT_FALSE(ViewerState.markers[5].isSet);
        EXPECT_TRUE(ViewerState.rulerOn);   // the ruler stays across a load
        const ScreenCells& seen = console.ScreenAtLastRequest();
        EXPECT_EQ(TextRow(seen, 1), Visible("file b", 1));
        EXPECT_EQ(ScreenText(seen, 25, 3, 15), "B.TXT        ");
        // The ruler starts again with four dots, as for column 1; at the old column 2 there would
        // be three before the ▼.
        EXPECT_EQ(ScreenText(seen, 1, 2, 5), "∙∙∙∙");
        // A missing double frame could also mean that no list came up at all, so the single corner
        // has to be seen in some shot.
        bool singleFrameList = false;
        for (const auto& shot : console.Shots())
            if (ScreenText(shot.cells, 5, 20, 20) == "┌") singleFrameList = true;
        EXPECT_TRUE(singleFrameList);
    }
}

TEST_F(ViewerTest, EscInThePickListEndsTheProgramWithTheViewerOnScreen) {
    WriteWork("A.TXT", NumberedLines(50));
    ScriptedConsole console("<PgDn><F3><Esc>");
    const ProgramEnded ended = RunInProcess([] { ViewFile("A.TXT"); });
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(TextRow(Screen, 1), Visible(NumberedLine(24), 1));   // no tear-down
    EXPECT_TRUE(SwapFileLeft());   // nor is the swap file erased on this way out
}

TEST_F(ViewerTest, OpenByNameLoadsAFileFoundAnywhereSearched) {
    WriteWork("A.TXT", NumberedLines(50));
    WriteFileBytes(world.Path("reports/ONPATH.TXT"), "from the path\r\n");
    EnvironmentVariable path("PATH", world.Path("reports"));
    // The second key works as a capital, a small letter or a control key. The name typed after it
    // replaces the one offered.
    for (const char* key : {"<CtrlK>D", "<CtrlK>d", "<CtrlK><CtrlD>"}) {
        SCOPED_TRACE(key);
        FreshStart();
        const ScriptedConsole& console = RunViewer(std::string("<PgDn>") + key + "ONPATH.TXT<Enter><Esc>", "A.TXT");
        // The short name is the last element padded to 13 places, so this check does not depend on
        // the folder where the file was found.
        EXPECT_EQ(MikToUtf8(ViewerState.shortName), "ONPATH.TXT   ");
        EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible("from the path", 1));
        // The prompt offered the file shown.
        EXPECT_TRUE(SomeShotShowsStatus(console, "Файл: A.TXT"));
    }
}

TEST_F(ViewerTest, OpenByNameMissThenEscKeepsTheFileAndItsPlace) {
    WriteWork("A.TXT", NumberedLines(50));
    // After the failed name, Enter dismisses the notice, the first Esc leaves the prompt and the
    // second leaves the viewer.
    const ScriptedConsole& console = RunViewer("<PgDn><Right><CtrlK>3<CtrlK>DNONE.TXT<Enter><Enter><Esc><Esc>", "A.TXT");
    EXPECT_TRUE(SomeShotShowsStatus(console, "Файла не е намерен. Натиснете клавиш..."));
    // The prompt came back with the name as typed.
    EXPECT_TRUE(SomeShotShowsStatus(console, "Файл: NONE.TXT"));
    EXPECT_EQ(MikToUtf8(ViewerState.fileName), "A.TXT");
    // A failed search loads nothing, so the line, the column and the marker set before the prompt
    // must all survive it.
    EXPECT_EQ(ViewerState.topLine, 24);
    EXPECT_EQ(ViewerState.firstColumn, 2);
    EXPECT_TRUE(ViewerState.markers[3].isSet);
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible(NumberedLine(24), 2));
}

TEST_F(ViewerTest, OpenByNameOfTheFileShownReloadsIt) {
    WriteWork("A.TXT", NumberedLines(50));
    const ScriptedConsole& console = RunViewer("<PgDn><Right><CtrlK>3<CtrlK>D<Enter><Esc>", "A.TXT");
    EXPECT_EQ(ViewerState.topLine, 1);
    EXPECT_EQ(ViewerState.firstColumn, 1);
    EXPECT_FALSE(ViewerState.markers[3].isSet);
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible(NumberedLine(1), 1));
}

// A file opened by a name longer than 8.3 is shown under its upper-cased 8.3 form, which is
// also Ctrl-K D's default; Enter on that default reloads the file shown, not whichever file
// sorts first under the form.
TEST_F(ViewerTest, OpenByNameDefaultAfterALongNameReloadsTheFileShown) {
    WriteWork("A.TXT", NumberedLines(50));
    WriteWork("report-2024-01.txt", "january\r\n" + NumberedLines(50));
    WriteWork("report-2024-02.txt", "february\r\n" + NumberedLines(50));
    // Both long names shorten to REPORT-2.TXT, and the january file sorts first. <End> goes to the
    // last entry of the list, the february file, so both ways open the second of the two.
    const struct {
        const char* name;
        std::string opening;
    } ways[] = {
        {"typed at Ctrl-K D", "<CtrlK>Dreport-2024-02.txt<Enter>"},
        {"picked from the list", "<F3><End><Enter>"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        FreshStart();
        const ScriptedConsole& console = RunViewer(w.opening + "<PgDn><CtrlK>D<Enter><Esc>", "A.TXT");
        EXPECT_EQ(MikToUtf8(ViewerState.fileName), "REPORT-2.TXT");
        EXPECT_TRUE(SomeShotShowsStatus(console, "Файл: REPORT-2.TXT"));
        EXPECT_FALSE(SomeShotShowsStatus(console, "Файла не е намерен"));
        EXPECT_EQ(ViewerState.topLine, 1) << "reloaded";
        // The first line tells the two files apart, since their names on the status line are the
        // same.
        EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible("february", 1));
    }
}

TEST_F(ViewerTest, OpenByNameDefaultAfterAPathFolderWithALongName) {
    WriteFileBytes(world.Path("reports-of-2024/ONPATH.TXT"), "from the path\r\n" + NumberedLines(50));
    // The folder's name has more than eight characters, so its 8.3 form would not lead back to it.
    // The reload must still reach the file.
    EnvironmentVariable path("PATH", world.Path("reports-of-2024"));
    const ScriptedConsole& console = RunViewer("<PgDn><CtrlK>D<Enter><Esc>", "ONPATH.TXT");
    EXPECT_FALSE(SomeShotShowsStatus(console, "Файла не е намерен"));
    EXPECT_EQ(ViewerState.topLine, 1) << "reloaded";
    EXPECT_EQ(TextRow(console.ScreenAtLastRequest(), 1), Visible("from the path", 1));
}

TEST_F(ViewerTest, OpenByNameDefaultOfAFileGoneMeanwhileIsNotFound) {
    WriteWork("report-2024-02.txt", "february\r\n");
    ScriptedConsole console("<CtrlK>D<Enter><Esc><Esc><Esc>");   // the notice, the prompt, the viewer
    ViewerState.fileName = M("report-2024-02.txt");
    // The steps of a run are called one by one here, because the file has to vanish between
    // loading and the first command.
    SetUpViewer();
    std::filesystem::remove(world.Work() + "/report-2024-02.txt");
    RunCommands();
    EXPECT_TRUE(SomeShotShowsStatus(console, "Файла не е намерен"));
    CloseViewer();
}
