// listcheck from start to end on the scripted console: the list, the protocol, the report,
// the screen of each person and the viewer at the end.
#include "check/check.h"
#include "screen/screen.h"
#include "tests/support/register_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each test writes a list, queues keys in a ScriptedConsole and runs the whole check in-process,
// then reads the files it left and the screens the console kept.
class ListCheckTest : public RegisterTest {
protected:
    std::string Protocol() const { return ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")); }
    // The bytes are written as given, so a test chooses its own line ends and must pass names
    // through M.
    void WriteList(const std::string& mikBytes) const { WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), mikBytes); }
    ProgramEnded Run() {
        return RunInProcess([] { RunListCheck(); });
    }
};

// The screen during the pause after person n (from 1).
const ScreenCells& ShotOfPause(const ScriptedConsole& console, size_t person) {
    // Delays count from 0 and persons from 1: person 2 is delay 1. This rests on one pause for
    // each person; asking for a pause that never came throws.
    return console.ScreenAtDelay(person - 1);
}

TEST_F(ListCheckTest, ChecksEveryPersonAndShowsTheReport) {
    WriteList(TwoPersonsList());
    // The two Enters accept the offered list and protocol names, and Esc closes the viewer.
    ScriptedConsole console("<Enter><Enter><Esc>");
    ProgramEnded ended = Run();
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.message, "");
    // An empty queue shows that the run got as far as the viewer and took its Esc there.
    EXPECT_EQ(console.KeysLeft(), 0u);

    EXPECT_EQ(Protocol(), TwoPersonsProtocol());
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), FirstPersonHits());
    EXPECT_EQ(ReadFileBytes("CONFIG"), "C:\\REG\\AREAS\\P00001_B\r\nC:\\REG\\AREAS\\P00002_B\r\n");
    EXPECT_EQ(console.Delays(), (std::vector<int>{2000, 2000}));

    // Messages are centred in the 40 columns from 20, an odd blank going to the right: the 27
    // characters of the found message leave 13 blanks, 6 before it and 7 after. Row 23 tells the
    // outcome by colour too, 0xAF for a number found and 0xCF for one that is not.
    const ScreenCells& first = ShotOfPause(console, 1);
    ExpectCells(first, 11, 54, "1/2", 0x18);
    ExpectCells(first, 12, 20, std::string(40, ' '));   // the status line is cleared
    ExpectCells(first, 13, 20, "      Проверява се ЕГН 7001011234       ", 0x70);
    ExpectCells(first, 14, 20, "             ПЕТРОВА МАРИЯ              ", 0x17);
    ExpectCells(first, 23, 20, "      НАМЕРЕН Е НОМЕР  7001011234       ", 0xAF);

    const ScreenCells& second = ShotOfPause(console, 2);
    ExpectCells(second, 11, 54, "2/2");
    ExpectCells(second, 23, 20, "     НЕ е намерен номер  1111111111     ", 0xCF);

    // The viewer shows the report, then the screen is left empty, white on blue.
    bool sawViewer = false;
    // Columns 2 to 21 are 20 cells: the 13 characters of the name and 7 blanks.
    for (const auto& shot : console.Shots())
        if (ScreenText(shot.cells, 2, 2, 21) == "ПЕТРОВА МАРИЯ       ") sawViewer = true;
    EXPECT_TRUE(sawViewer);
    const auto& last = console.Shots().back();
    for (int row = 1; row <= ScreenRows; ++row) {
        EXPECT_EQ(TrimBlanks(ScreenText(last.cells, row)), "") << row;
        EXPECT_EQ(ScreenAttr(last.cells, row, 40), 0x1F) << row;
    }
    EXPECT_EQ(last.cursor.shape, CursorShape::Normal);
    EXPECT_FALSE(HostFileExists("BROWSER.SWP"));
}

TEST_F(ListCheckTest, ListFileEdgeCases) {
    // What a key matching everything finds, in search order: the main table, the notary table,
    // then the owner tables area by area.
    const std::string all = MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001") +
                            MainHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "F003") +
                            NotaryHit("ИВАНОВ ИВАН", "7001011234", "N001") +
                            AreaHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "ЯМБОЛ") +
                            AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН");
    // M makes one byte of each letter, so the substr(0, 50) below keeps 50 letters; on the UTF-8
    // text it would keep 25.
    const std::string longName = "ДЪЛГОИМЕДЪЛГОИМЕДЪЛГОИМЕДЪЛГОИМЕДЪЛГОИМЕДЪЛГОИМЕДЪЛГОИМЕ";   // 56
    // The first ten characters of a line are the EGN and the rest is the name. A person found is
    // copied to the protocol as the line stands; one not found has the name padded or cut to 50
    // and the missing-data mark added. In the LF case the name is the 14 characters
    // "A\n2222222222B\n", followed by 36 blanks.
    const struct { const char* name; std::string list; std::string protocol; std::string report; int persons; } cases[] = {
        {"an empty list", "", "", "", 0},
        {"an empty line is a person matching every live record", "\r\n", "\r\n", all, 1},
        {"a short EGN with blanks is a prefix", "65050     " + M("Г") + "\r\n", "65050     " + M("Г") + "\r\n",
         MainHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "F003") + AreaHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "ЯМБОЛ"), 1},
        {"Ctrl-Z ends the list", "1111111111X\r\n\x1A" "7001011234Y\r\n",
         "1111111111" + PadRight("X", 50) + M("липсват данни") + "\r\n", "", 1},
        {"lines ending in LF alone are one line", "1111111111A\n2222222222B\n",
         "1111111111" + PadRight("A\n2222222222B\n", 50) + M("липсват данни") + "\r\n", "", 1},
        {"a name over 50 characters is cut", "1111111111" + M(longName) + "\r\n",
         "1111111111" + M(longName).substr(0, 50) + M("липсват данни") + "\r\n", "", 1},
        {"the same person twice", "9912319999A\r\n9912319999A\r\n", "9912319999A\r\n9912319999A\r\n",
         AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН") + AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run keeps its state in globals, so each case needs a reset before its list is
        // written and its console made.
        ResetRunState();
        WriteList(c.list);
        ScriptedConsole console("<Enter><Enter><Esc>");
        EXPECT_EQ(Run().exitCode, 0);
        EXPECT_EQ(Protocol(), c.protocol);
        EXPECT_EQ(ReadFileBytes("tavrilon.txt"), c.report);
        // One pause for each person, so the number of pauses tells how many persons the list was
        // split into.
        EXPECT_EQ(console.Delays().size(), static_cast<size_t>(c.persons));
    }
}

TEST_F(ListCheckTest, AShortLineIsShownAfterTheBlanksOfTheSearch) {
    // The key becomes five blanks and 12345. Seven blanks then follow the label, two of the
    // message and five of the padding, and the 30 characters are centred with 5 on either side.
    WriteList("12345\r\n");
    ScriptedConsole console("<Enter><Enter><Esc>");
    EXPECT_EQ(Run().exitCode, 0);
    const ScreenCells& pause = ShotOfPause(console, 1);
    // The key is padded to ten characters; trimming the message takes the blanks away again.
    EXPECT_EQ(ScreenText(pause, 23, 20, 59), "     НЕ е намерен номер       12345     ");
}

TEST_F(ListCheckTest, EscapeAtAFilePromptEndsWithoutProtocol) {
    // Esc at the first prompt, then at the second with the list name already accepted.
    for (const char* keys : {"<Esc>", "<Enter><Esc>"}) {
        SCOPED_TRACE(keys);
        ResetRunState();
        WriteList("7001011234A\r\n");
        ScriptedConsole console(keys);
        EXPECT_EQ(Run().exitCode, 0);
        EXPECT_FALSE(HostFileExists(world.Path("home/REG/MAIN/prot_soc.txt")));
        EXPECT_EQ(ReadFileBytes("tavrilon.txt"), "");
        // No pause means that no person was checked.
        EXPECT_TRUE(console.Delays().empty());
    }
}

TEST_F(ListCheckTest, FilePromptsOfferTheDefaultsInTheMainDirectory) {
    WriteList("");
    ScriptedConsole console("<Enter><Enter><Esc>");
    EXPECT_EQ(Run().exitCode, 0);
    // Each read records the screen before it waits: shot 0 belongs to the first prompt, and shot 1
    // to the second, when both lines are drawn.
    const ScreenCells& prompts = console.Shots().at(1).cells;
    EXPECT_EQ(ScreenText(prompts, 16, 10, 63), "  Въведете файла от Социални грижи C:\\REG\\MAIN\\SOC.txt");
    EXPECT_EQ(ScreenText(prompts, 17, 10, 68), "  Въведете файла с протокол        C:\\REG\\MAIN\\prot_soc.txt");
}

TEST_F(ListCheckTest, ATableThatGoesMissingBetweenPersonsEndsTheRunKeepingWhatWasWritten) {
    WriteList("7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n" + "7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n");
    ScriptedConsole console("<Enter><Enter><Esc>");
    const std::string doomed = world.Path("home/REG/AREAS/P00002_B.DBF");
    // Runs in the pause after the first person, whose search is over by then; the second search is
    // the one that meets the missing table.
    console.OnDelay([&](int) { std::remove(doomed.c_str()); });
    ProgramEnded ended = RunInProcess([] { RunListCheck(); });
    EXPECT_EQ(ended.exitCode, 2);
    // The first 21 characters stop just before the address, which the test leaves open.
    EXPECT_EQ(ended.message.substr(0, 21), "Runtime error 002 at ");
    const std::string hits = FirstPersonHits();
    // The second person's hits lie in tables searched before the missing one, so they are in the
    // report twice. The protocol line is written only after a search completes, so it is there
    // once.
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), hits + hits);
    EXPECT_EQ(Protocol(), "7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n");
    EXPECT_FALSE(HostFileExists("BROWSER.SWP"));
}

// Cut to eight letters, prot_soc_2023 and tavrilon_2023 become prot_soc and tavrilon, the very
// names the run writes. A lookup that took the short form for a match would overwrite them.
TEST_F(ListCheckTest, LongerNamesBesideTheProtocolAndTheReportStayUntouched) {
    const std::string kept = "kept as it was\r\n";
    WriteFileBytes(world.Path("home/REG/MAIN/prot_soc_2023.txt"), kept);
    WriteFileBytes(world.Path("work/tavrilon_2023.txt"), kept);
    WriteList("7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n");
    ScriptedConsole console("<Enter><Enter><Esc>");
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(Protocol(), "7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n");
    EXPECT_EQ(ReadFileBytes("CONFIG"), "C:\\REG\\AREAS\\P00001_B\r\nC:\\REG\\AREAS\\P00002_B\r\n");
    EXPECT_NE(ReadFileBytes("tavrilon.txt"), "");
    for (const char* other : {"home/REG/MAIN/prot_soc_2023.txt", "work/tavrilon_2023.txt"})
        EXPECT_EQ(ReadFileBytes(world.Path(other)), kept) << other;
}

TEST_F(ListCheckTest, AProtocolInADirectoryReachedThroughIts83FormIsWrittenThere) {
    std::filesystem::rename(world.Path("home/REG/MAIN"), world.Path("home/REG/mainfiles2023"));
    // MAINFILE is the first eight letters of mainfiles2023. The lines give the main, notary and
    // area folders in that order.
    WriteFileBytes(world.Path("home/tavrilon.cfg"), "C:\\REG\\MAINFILE\r\nC:\\REG\\NOTARY\r\nC:\\REG\\AREA\r\n");
    WriteFileBytes(world.Path("home/REG/mainfiles2023/SOC.txt"), "7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n");
    ScriptedConsole console("<Enter><Enter><Esc>");
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/mainfiles2023/prot_soc.txt")), "7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n");
}

// What a second run would meet: 0 when it may create `name` now, else the DOS code. One that
// may is emptied, as a second run's start would empty it.
int CreatedByAnotherRun(const char* name) {
    TextFile other;
    int error = -1;
    CreateText(other, name, DefaultTextBuffer, &error);
    // Closed at once, so that the probe itself does not hold the file against the run.
    if (error == 0) CloseText(other);
    return error;
}

TEST_F(ListCheckTest, TheRunHoldsItsReportAndProtocolUntilTheViewerHasReadTheReport) {
    WriteList(TwoPersonsList());
    // No Esc in the script: the viewer then finds the queue empty and OnWait is called while it is
    // open.
    ScriptedConsole console("<Enter><Enter>");
    struct Seen {
        int report = -1, protocol = -1, listing = -1;
    } inPause, inViewer;
    std::string protocolAtTheViewer;
    console.OnDelay([&](int) {
        // A report still at -1 means not probed yet; only the first pause is looked at.
        if (inPause.report != -1) return;
        inPause = {CreatedByAnotherRun("tavrilon.txt"), CreatedByAnotherRun("C:\\REG\\MAIN\\prot_soc.txt"),
                   CreatedByAnotherRun("CONFIG")};
    });
    console.OnWait([&] {
        if (inViewer.report != -1) return;
        // Read before the probes, since a probe that succeeds empties the protocol.
        protocolAtTheViewer = Protocol();
        inViewer = {CreatedByAnotherRun("tavrilon.txt"), CreatedByAnotherRun("C:\\REG\\MAIN\\prot_soc.txt"),
                    CreatedByAnotherRun("CONFIG")};
        // Without a new key the wait would end the program with exit code -1.
        console.AddKeys("<Esc>");
    });
    EXPECT_EQ(Run().exitCode, 0);
    // In the pause after the first person: the report and the protocol are held; CONFIG only
    // while it is written.
    EXPECT_EQ(inPause.report, DosAccessDenied);
    // A refused probe leaves the file as it was, which the protocol read at the viewer confirms.
    EXPECT_EQ(inPause.protocol, DosAccessDenied);
    EXPECT_EQ(inPause.listing, 0);
    EXPECT_EQ(protocolAtTheViewer, TwoPersonsProtocol()) << "the attempts in the pause emptied nothing";
    // In the viewer, which has read the report: nothing is held any more.
    EXPECT_EQ(inViewer.report, 0);
    EXPECT_EQ(inViewer.protocol, 0);
    EXPECT_EQ(inViewer.listing, 0);
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), "") << "replaced once the viewer had read it";
    EXPECT_EQ(Protocol(), "");
    bool shownFromTheStore = false;
    for (const auto& shot : console.Shots())
        if (ScreenText(shot.cells, 2, 2, 21) == "ПЕТРОВА МАРИЯ       ") shownFromTheStore = true;
    EXPECT_TRUE(shownFromTheStore);
}

}  // namespace
