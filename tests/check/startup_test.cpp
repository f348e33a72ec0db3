// Start-up: the report file, the configuration read or asked for, the title frame, Escape.
#include "check/check.h"
#include "platform/settings.h"
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs the start-up in process against a temporary directory tree and a console that plays
// scripted keys, then checks the screen, the files and PathConfig. A test puts files in place
// first, creates its ScriptedConsole, and only then calls RunStartUp or draws directly. Screens
// are read either from the console's shots or from the global Screen. PathConfig, Screen and the
// other run state outlive a run, so the fixture resets them before and after a test, and tests
// that loop over cases reset them again in each pass.
class StartUpTest : public testing::Test {
protected:
    TempWorld world;
    void SetUp() override { ResetRunState(); }
    void TearDown() override { ResetRunState(); }
    std::string ConfigPath() const { return world.Path("home/tavrilon.cfg"); }
    // Runs StartUp to its return (exit code -100) or its end.
    ProgramEnded RunStartUp() {
        return RunInProcess([] { StartUp(); });
    }
};

TEST_F(StartUpTest, AsksForTheDirectoriesAndWritesTheConfiguration) {
    // Three Enters accept the default offered by each of the three prompts.
    ScriptedConsole console("<Enter><Enter><Enter>");
    ProgramEnded ended = RunStartUp();
    EXPECT_EQ(ended.exitCode, -100);
    ASSERT_FALSE(console.Shots().empty());
    const ScreenCells& first = console.Shots().front().cells;
    ExpectCells(first, 10, 20, " Необходимо е да се конфигурира програмата! ", 0x4F);
    ExpectCells(first, 11, 12, " При неправилно конфигуриране изтрийте файла C:\\TAVRILON.CFG", 0x17);
    ExpectCells(first, 13, 10, "  Въведете разположението на BRASK3 ", 0x1F);
    ExpectCells(first, 13, 46, "C:\\BRASK2", 0x70);
    // The field starts at column 46; with a limit of 20 characters it covers 21 cells, columns 46
    // to 66, and column 67 is background again.
    EXPECT_EQ(ScreenAttr(first, 13, 66), 0x70) << "the field has maxLen + 1 cells";
    EXPECT_EQ(ScreenAttr(first, 13, 67), 0x17);
    // The last request comes from the third prompt, so the accepted second answer and the third
    // default are both on the screen.
    const ScreenCells& last = console.ScreenAtLastRequest();
    ExpectCells(last, 14, 10, "  Въведете разположението на BRASKN C:\\BRASK2");
    ExpectCells(last, 15, 10, "  Въведете разположението на VRADO  C:\\VRADO");
    // The order of the lines is the format: main, notary, area, each ended by CR LF. Reading takes
    // them back by position.
    EXPECT_EQ(ReadFileBytes(ConfigPath()), "C:\\BRASK2\r\nC:\\BRASK2\r\nC:\\VRADO\r\n");
    EXPECT_EQ(PathConfig.mainDir, "C:\\BRASK2");
    EXPECT_EQ(PathConfig.notaryDir, "C:\\BRASK2");
    EXPECT_EQ(PathConfig.areaDir, "C:\\VRADO");
    EXPECT_TRUE(HostFileExists("tavrilon.txt"));
}

TEST_F(StartUpTest, TypedDirectoriesAreTrimmedAndCutAtTwenty) {
    ScriptedConsole console("  D:\\ДАННИ <Enter>E:\\123456789012345678901234<Enter><Esc>");
    // The third prompt is left with Escape after the first two were answered.
    ProgramEnded ended = RunStartUp();
    EXPECT_EQ(ended.exitCode, 0);
    // The file is absent although two prompts were answered, while PathConfig already holds both:
    // answers are stored as they come, and the file waits for the third.
    EXPECT_FALSE(HostFileExists(ConfigPath()));
    EXPECT_EQ(PathConfig.mainDir, M("D:\\ДАННИ"));
    // The typed text has 27 characters; the limit of 20 leaves "E:\" and the first 17 digits.
    EXPECT_EQ(PathConfig.notaryDir, "E:\\12345678901234567");
}

TEST_F(StartUpTest, EscapeAtTheSecondPromptEndsWithoutConfiguration) {
    ScriptedConsole console("<Enter><Esc>");
    ProgramEnded ended = RunStartUp();
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.message, "");
    EXPECT_FALSE(HostFileExists(ConfigPath()));
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), "");
    // The last shot shows what the user is left with after Escape: a screen without text.
    const ScreenCells& end = console.Shots().back().cells;
    for (int row = 1; row <= ScreenRows; ++row) EXPECT_EQ(TrimBlanks(ScreenText(end, row)), "") << row;
}

TEST_F(StartUpTest, ReadsAnExistingConfigurationWithoutShowingAnything) {
    // Values are matched to lines by position, and missing lines leave empty strings. An overlong
    // line loses its tail: of 300 characters 255 are kept, and the next value still comes from the
    // next line. The literal is split after \x1F because the C that follows would be read as
    // another hex digit.
    const struct { const char* name; std::string file; std::string main, notary, area; } cases[] = {
        {"three lines", "C:\\A\r\nC:\\B\r\nC:\\C\r\n", "C:\\A", "C:\\B", "C:\\C"},
        {"fewer than three lines", "C:\\A\r\n", "C:\\A", "", ""},
        {"an empty file", "", "", "", ""},
        {"control characters and blanks around, blanks inside",
         "\t C:\\MY DIR \x01\r\n\x1F" "C:\\B\r\n  C:\\C  ", "C:\\MY DIR", "C:\\B", "C:\\C"},
        {"a line longer than 255 characters", std::string(300, 'x') + "\r\nC:\\B\r\nC:\\C\r\n",
         std::string(255, 'x'), "C:\\B", "C:\\C"},
        {"Ctrl-Z ends the file", "C:\\A\r\n\x1A" "C:\\B\r\nC:\\C\r\n", "C:\\A", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole loop, so without this a value from the previous case could
        // pass for one that was read.
        ResetRunState();
        WriteFileBytes(ConfigPath(), c.file);
        ScriptedConsole console;
        EXPECT_EQ(RunStartUp().exitCode, -100);
        EXPECT_EQ(PathConfig.mainDir, c.main);
        EXPECT_EQ(PathConfig.notaryDir, c.notary);
        EXPECT_EQ(PathConfig.areaDir, c.area);
        EXPECT_TRUE(console.Shots().empty()) << "nothing is shown and no key is asked";
        for (int row = 1; row <= ScreenRows; ++row) {
            EXPECT_EQ(TrimBlanks(ScreenText(Screen, row)), "");
            // The high half of an attribute is the background colour, the low half the foreground,
            // which is left open here.
            EXPECT_EQ(ScreenAttr(Screen, row, 1) & 0xF0, 0x10) << "blue background";
        }
    }
}

TEST_F(StartUpTest, AReportThatCannotBeCreatedEndsBeforeAnyPrompt) {
    // A directory with the report's name makes creating the file fail.
    MakeDirs(world.Path("work/tavrilon.txt"));
    ScriptedConsole console("<Enter><Enter><Enter>");
    ProgramEnded ended = RunStartUp();
    EXPECT_EQ(ended.exitCode, 5);
    // Only the first 21 characters are compared, which leaves out the address that follows them.
    EXPECT_EQ(ended.message.substr(0, 21), "Runtime error 005 at ");
    // All three keys are still unread, which proves that the report is created before the
    // configuration is asked for.
    EXPECT_EQ(console.KeysLeft(), 3u);
}

TEST_F(StartUpTest, LongerNamesBesideTheFixedOnesAreNeitherReadNorReplaced) {
    // Both names begin like the real one, so a search by prefix or pattern would find them.
    for (const char* oldConfig : {"tavrilon_old.cfg", "tavrilon.cfg~"}) {
        SCOPED_TRACE(oldConfig);
        ResetRunState();
        WriteFileBytes(world.Path("work/tavrilon_2023.txt"), "last year's report\r\n");
        WriteFileBytes(world.Path("work/tavrilon.txt~"), "an editor's backup\r\n");
        // C:\OLD differs from the defaults, so it would show up in PathConfig if this file were
        // read.
        WriteFileBytes(world.Path("home/") + oldConfig, "C:\\OLD\r\nC:\\OLD\r\nC:\\OLD\r\n");
        ScriptedConsole console("<Enter><Enter><Enter>");
        EXPECT_EQ(RunStartUp().exitCode, -100);
        EXPECT_EQ(PathConfig.mainDir, "C:\\BRASK2") << "the configuration was asked for";
        EXPECT_EQ(ReadFileBytes(ConfigPath()), "C:\\BRASK2\r\nC:\\BRASK2\r\nC:\\VRADO\r\n");
        EXPECT_EQ(ReadFileBytes(world.Path("home/") + oldConfig), "C:\\OLD\r\nC:\\OLD\r\nC:\\OLD\r\n");
        EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), "");
        EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon_2023.txt")), "last year's report\r\n");
        EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt~")), "an editor's backup\r\n");
        // The run has just written a configuration. If it stayed, the second pass would read
        // C:\BRASK2 from it and pass without asking anything.
        std::remove(ConfigPath().c_str());
        std::remove((world.Path("home/") + oldConfig).c_str());
    }
}

// Folders an administrator set serve when the user has no configuration of their own: nothing
// is shown or asked, nothing is written, so a later change of the settings reaches everyone.
// A configuration the user has still wins.
TEST_F(StartUpTest, RegisterFoldersOfTheSettingsServeWithoutAConfiguration) {
    const struct { const char* name; std::string config; const char* main; bool configAfter; } cases[] = {
        {"no configuration", "", "R:\\BRASK2", false},
        {"a configuration of the user's", "C:\\A\r\nC:\\B\r\nC:\\C\r\n", "C:\\A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        std::remove(ConfigPath().c_str());
        // An empty string here means no file at all. An empty file would count as a configuration
        // and give three empty directories.
        if (!c.config.empty()) WriteFileBytes(ConfigPath(), c.config);
        WriteFileBytes(world.SystemSettings(), "main = R:\\BRASK2\nnotary = R:\\BRASKN\nareas = R:\\VRADO\n");
        // The settings must be loaded before StartUp runs; an empty result means there was no
        // error.
        ASSERT_EQ(LoadSettings(), "");
        ScriptedConsole console;
        const ProgramEnded ended = RunStartUp();
        EXPECT_EQ(ended.exitCode, -100) << "StartUp returned without a key";
        EXPECT_EQ(PathConfig.mainDir, c.main);
        EXPECT_EQ(HostFileExists(ConfigPath()), c.configAfter);
        for (int row = 1; row <= ScreenRows; ++row) EXPECT_EQ(TrimBlanks(ScreenText(Screen, row)), "") << row;
        EXPECT_TRUE(HostFileExists("tavrilon.txt"));
    }
    // The last case had the user's own file, so the notary directory comes from there too and not
    // from the settings.
    EXPECT_EQ(PathConfig.notaryDir, "C:\\B");
}

TEST_F(StartUpTest, TheFoldersOfTheSettingsAreTakenAsWritten) {
    // Keys match in any case, with or without blanks around the equals sign; the values keep their
    // case.
    WriteFileBytes(world.UserSettings(), "Main = C:\\Регистър\\Главни\nNOTARY = C:\\N\nareas=C:\\A\n");
    ASSERT_EQ(LoadSettings(), "");
    ScriptedConsole console;
    RunStartUp();
    EXPECT_EQ(PathConfig.mainDir, M("C:\\Регистър\\Главни"));
    EXPECT_EQ(PathConfig.notaryDir, "C:\\N");
    EXPECT_EQ(PathConfig.areaDir, "C:\\A");
}

TEST_F(StartUpTest, TitleFrameOccupiesRowsTenToFifteen) {
    ScriptedConsole console;
    DrawTitleFrame();
    ExpectCells(Screen, 10, 15, "╔════ ИЗГОТВЯНЕ НА СПРАВКА ЗА СОЦИАЛНИ ГРИЖИ  ════╗", 0x15);
    // The title's own colour runs from column 20 to column 60, including the blanks around the
    // text; the frame's colour resumes at 61.
    EXPECT_EQ(ScreenAttr(Screen, 10, 20), 0x5F);
    EXPECT_EQ(ScreenAttr(Screen, 10, 60), 0x5F);
    EXPECT_EQ(ScreenAttr(Screen, 10, 61), 0x15);
    for (int row = 11; row <= 14; ++row) EXPECT_EQ(ScreenText(Screen, row, 15, 65), "║" + std::string(49, ' ') + "║");
    std::string bottom = "╚";
    for (int i = 0; i < 46; ++i) bottom += "═";
    // One corner, 46 bars, two letters, a bar and a corner make 51 cells, the same width as
    // columns 15 to 65 above.
    EXPECT_EQ(ScreenText(Screen, 15, 15, 65), bottom + "QZ═╝");
    EXPECT_EQ(TrimBlanks(ScreenText(Screen, 9)), "");
    EXPECT_EQ(TrimBlanks(ScreenText(Screen, 16)), "");
}

}  // namespace
