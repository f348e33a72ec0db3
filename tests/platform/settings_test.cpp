// The settings files: each setting from each file, the order of the files and the environment,
// the syntax, and every kind of bad line, with the files in the test's own world (TempWorld
// points XDG_CONFIG_DIRS and XDG_CONFIG_HOME, on Windows %ProgramData% and %APPDATA%, there).
#include "platform/explain.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the two files hold ("" writes none).
struct Files {
    // The cases fill these by position, the system's text first: {"", line} writes the user's file
    // alone.
    std::string system, user;
};

// An empty text leaves its file absent rather than empty. Call this before LoadSettings, which is
// what reads the files.
void WriteSettings(const TempWorld& world, const Files& files) {
    if (!files.system.empty()) WriteFileBytes(world.SystemSettings(), files.system);
    if (!files.user.empty()) WriteFileBytes(world.UserSettings(), files.user);
}

// A host path, or a line naming one, with the system's separators throughout (on Windows the
// folder of a variable may be written with '/').
std::string Shown(const std::string& text) { return ShownHostPath(text); }

TEST(Settings, EachSettingIsTakenFromEitherFile) {
    // The cases for main, notary and areas each write all three lines, since one folder without
    // the others is a fault and LoadSettings would not return "".
    const struct { const char* name; const char* line; const char* setting; std::string value; } cases[] = {
        {"a drive", "drive R = /srv/register\n", "drive R", "/srv/register"},
        {"drive C: too", "drive C = /srv/home\n", "drive c", "/srv/home"},
        {"the printer", "printer = |lpr -P office\n", "printer", "|lpr -P office"},
        {"the system's printer queue", "printer = printer:Office\n", "printer", "printer:Office"},
        {"main", "main = R:\\BRASK2\nnotary = R:\\BRASKN\nareas = R:\\VRADO\n", "main", "R:\\BRASK2"},
        {"notary", "main = R:\\BRASK2\nnotary = R:\\BRASKN\nareas = R:\\VRADO\n", "notary", "R:\\BRASKN"},
        {"areas", "main = R:\\BRASK2\nnotary = R:\\BRASKN\nareas = R:\\VRADO\n", "areas", "R:\\VRADO"},
    };
    for (const auto& c : cases) {
        // A new world for each round keeps the file of the round before from supplying the value.
        for (const bool inUserFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inUserFile ? ", the user's file" : ", the system's file"));
            TempWorld world;
            WriteSettings(world, inUserFile ? Files{"", c.line} : Files{c.line, ""});
            ASSERT_EQ(LoadSettings(), "");
            const FileSetting& got = SettingFromFiles(c.setting);
            EXPECT_EQ(got.value, c.value);
            // A setting remembers the file it came from. Both paths go through Shown so that a
            // difference in separators alone does not fail the check.
            EXPECT_EQ(Shown(got.file), Shown(inUserFile ? world.UserSettings() : world.SystemSettings()));
        }
    }
}

TEST(Settings, TheUserOverridesTheSystemAndTheEnvironmentWins) {
    // In the variable column nullptr means unset and "" means set but empty; both let the files
    // decide. The drive column holds the expected value, and "" there means no mapping at all.
    const struct { const char* name; Files files; const char* variable; std::string drive; } cases[] = {
        {"the system's alone", {"drive R = /system\n", ""}, nullptr, "/system"},
        {"the user's alone", {"", "drive R = /user\n"}, nullptr, "/user"},
        {"the user's over the system's", {"drive R = /system\n", "drive R = /user\n"}, nullptr, "/user"},
        {"the variable over both", {"drive R = /system\n", "drive R = /user\n"}, "/variable", "/variable"},
        {"an empty variable counts as unset", {"drive R = /system\n", ""}, "", "/system"},
        {"the later line of a file", {"drive R = /first\ndrive r = /second\n", ""}, nullptr, "/second"},
        {"no file, no variable", {"", ""}, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorld world;
        // The variable is set or unset in every case, so a mapping in the tester's own environment
        // cannot decide the result.
        const EnvironmentVariable variable("TAVRILON_DRIVE_R", c.variable);
        WriteSettings(world, c.files);
        ASSERT_EQ(LoadSettings(), "");
        EXPECT_EQ(SettingValue("TAVRILON_DRIVE_R", "drive R"), c.drive);
        if (c.drive.empty()) continue;   // unmapped: no drive on Linux, the drive itself on Windows
        // The drive letter is taken in either case, whichever case the settings line used.
        EXPECT_EQ(DriveRoot('R'), c.drive);
        EXPECT_EQ(DriveRoot('r'), c.drive);
    }
}

// A DOS name on a drive the settings map is found in the folder they name.
TEST(Settings, ADriveOfTheSettingsResolvesNames) {
    TempWorld world;
    // A variable would win over the file, so it has to be out of the way for the file's mapping to
    // be seen.
    const EnvironmentVariable unset("TAVRILON_DRIVE_R", nullptr);
    WriteFileBytes(world.Path("register/AREAS/PNU_0001.DBF"), "x");
    WriteSettings(world, {"drive R = " + world.Path("register") + "\n", ""});
    ASSERT_EQ(LoadSettings(), "");
    // HostPath reports success by writing 0; starting from -1 shows that it did write.
    int error = -1;
    EXPECT_EQ(Shown(HostPath("R:\\AREAS\\PNU_0001.DBF", &error)), Shown(world.Path("register/AREAS/PNU_0001.DBF")));
    EXPECT_EQ(error, 0);
}

// LPT1 is the settings' printer when TAVRILON_LPT1 is unset, and the variable's when it is set.
TEST(Settings, ThePrinterOfTheSettingsReceivesThePrint) {
    for (const bool variableSet : {false, true}) {
        SCOPED_TRACE(variableSet ? "TAVRILON_LPT1 set" : "TAVRILON_LPT1 unset");
        TempWorld world;   // sets TAVRILON_LPT1 to its printer file
        // Declared after the world, so that it overrides the value the world has just given the
        // same variable.
        const EnvironmentVariable unset("TAVRILON_LPT1", variableSet ? world.PrinterFile().c_str() : nullptr);
        WriteSettings(world, {"", "printer = " + world.Path("queue.prn") + "\n"});
        ASSERT_EQ(LoadSettings(), "");
        ScriptedConsole console;
        EXPECT_TRUE(PrinterWrite("page"));
        // The printer is closed before its file is examined, so the check does not depend on
        // output still being held back.
        ClosePrinter();
        // With the variable set, the settings' printer must not even be created, let alone
        // written.
        EXPECT_EQ(HostFileExists(world.Path("queue.prn")), !variableSet);
        EXPECT_EQ(ReadFileBytes(variableSet ? world.PrinterFile() : world.Path("queue.prn")), "page");
    }
}

TEST(Settings, TheSyntaxTakesWhatAnEditorWrites) {
    // The cut counts bytes of the whole folder: "C:\" takes 3, so of the 300 letters 252 remain, 3
    // + 252 = 255. The folder cases again carry all three folders to be accepted.
    const struct { const char* name; std::string text; const char* setting; std::string value; } cases[] = {
        {"blanks and tabs around name and value", " \t printer \t=\t /dev/usb/lp0 \t\n", "printer", "/dev/usb/lp0"},
        {"names ignore case", "PRINTER = /dev/lp1\nDrive  r = /r\n", "drive R", "/r"},
        {"a byte order mark", "\xEF\xBB\xBFprinter = /dev/lp1\n", "printer", "/dev/lp1"},
        {"CR LF line ends", "printer = /dev/lp1\r\ndrive R = /r\r\n", "printer", "/dev/lp1"},
        {"no newline at the end", "printer = /dev/lp1", "printer", "/dev/lp1"},
        {"comments and blank lines", "# the office printer\n\n   # indented\nprinter = /dev/lp1\n", "printer", "/dev/lp1"},
        {"a '#' inside a value is part of it", "printer = |lpr -P room#2\n", "printer", "|lpr -P room#2"},
        {"'=' inside a value is part of it", "printer = |lpr -o a=b\n", "printer", "|lpr -o a=b"},
        {"a folder becomes MIK", "main = C:\\Регистър\nnotary = C:\\N\nareas = C:\\A\n", "main", M("C:\\Регистър")},
        {"a folder is cut to 255 bytes", "main = C:\\" + std::string(300, 'D') + "\nnotary = N\nareas = A\n", "main",
         "C:\\" + std::string(252, 'D')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorld world;
        WriteSettings(world, {c.text, ""});
        // Everything in this table is accepted without a fault, the folder that is too long
        // included: it is shortened, not refused.
        ASSERT_EQ(LoadSettings(), "");
        EXPECT_EQ(SettingFromFiles(c.setting).value, c.value);
    }
}

TEST(Settings, TheRegisterFoldersComeAllThreeOrNone) {
    const struct { const char* name; Files files; bool given; std::string fault; } cases[] = {
        {"none", {"printer = /dev/lp1\n", ""}, false, ""},
        {"all three in one file", {"main = A\nnotary = B\nareas = C\n", ""}, true, ""},
        {"spread over both files", {"main = A\nnotary = B\n", "areas = C\n"}, true, ""},
        {"one alone", {"", "printer = /dev/lp1\nnotary = B\n"}, false,
         ":2: 'notary' is set but not 'main' and 'areas': the register folders main, notary and areas are set all "
         "three or none"},
        {"two, the last line named", {"areas = C\n", "# user\nmain = A\n"}, false,
         ":2: 'main' is set but not 'notary': the register folders main, notary and areas are set all three or none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorld world;
        WriteSettings(world, c.files);
        const std::string fault = Shown(LoadSettings());
        if (c.fault.empty()) {
            EXPECT_EQ(fault, "");
        } else {
            // Both faulty cases have their last folder line in the user's file, so its path is the
            // one expected.
            EXPECT_EQ(fault, Shown(world.UserSettings()) + c.fault);
        }
        // An incomplete set counts as no folders given, just as when no file mentions them.
        EXPECT_EQ(RegisterFoldersInSettings(), c.given);
    }
}

TEST(Settings, EachKindOfBadLineIsNamedWithItsFileAndLine) {
    // Each fault is the part after the file's path. Lines count from 1 and include blank lines and
    // comments, so in "\r\nprinter =  \r\n" the bad line is number 2.
    const struct { const char* name; std::string text; std::string fault; } cases[] = {
        {"no '='", "# printer\nprinter /dev/lp1\n", ":2: not a setting (NAME = VALUE)"},
        {"an unknown name", "prnter = /dev/lp1\n", ":1: unknown setting 'prnter'"},
        {"a drive without a letter", "drive = /r\n", ":1: unknown setting 'drive'"},
        {"a drive of two letters", "drive RS = /r\n", ":1: unknown setting 'drive RS'"},
        {"the environment variable's name", "TAVRILON_LPT1 = /dev/lp1\n", ":1: unknown setting 'TAVRILON_LPT1'"},
        {"no value", "\r\nprinter =  \r\n", ":2: 'printer' has no value"},
        {"no name", "= /dev/lp1\n", ":1: unknown setting ''"},
        {"not UTF-8", "printer = /dev/lp\xE9\n", ":1: the line is not UTF-8 text"},
        {"a folder MIK cannot hold", "main = C:\\Ελλάδα\nnotary = N\nareas = A\n",
         ":1: 'main' holds a character the MIK code page lacks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorld world;
        // The system's file is good and sets a printer. It is read without fault, yet the bad user
        // file must void that value too, which the empty printer below shows.
        WriteSettings(world, {"printer = /dev/lp0\n", c.text});
        EXPECT_EQ(Shown(LoadSettings()), Shown(world.UserSettings()) + c.fault);
        EXPECT_EQ(SettingFromFiles("printer").value, "") << "nothing of bad settings is in force";
    }
}

TEST(Settings, AFileThatIsThereButNoFileIsRefused) {
    TempWorld world;
    // This makes a directory at the very path where the settings file belongs.
    MakeDirs(world.UserSettings());
    EXPECT_EQ(Shown(LoadSettings()), Shown(world.UserSettings()) + ": is not a regular file");
}

// The programs read the settings before the terminal check, and a bad file ends them with 2
// and its one line.
TEST(Settings, ReadSettingsEndsWithExitCode2OnAFault) {
    TempWorld world;
    WriteSettings(world, {"", "prnter = x\n"});
    SetProgramName("listcheck");   // the line names the program whatever tests ran before
    // EXPECT_EXIT runs the call in a child process, so its exit does not end the test run. The
    // last argument is a pattern matched against the child's standard error; its ".*" covers the
    // folder, which differs from run to run.
    EXPECT_EXIT(ReadSettings(), testing::ExitedWithCode(2), "listcheck: .*tavrilon.conf:1: unknown setting 'prnter'");
}

}  // namespace
