// Where the register folders came from, said under the failure when a table of a register
// folder cannot be opened: a mistyped folder is then set right where it was set.
#include "check/check.h"
#include "platform/settings.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Each case takes away one table and looks at the explanation the run ends with.
class RegisterFoldersTest : public RegisterTest {
protected:
    // Its script is empty, so a run that stopped to ask for a key would end with -1 instead of the
    // expected code.
    ScriptedConsole console;
    // StartUp, then one search of `key`, to the end of the run.
    ProgramEnded StartAndSearch() {
        return RunInProcess([] {
            StartUp();
            LoadAreaList();
            // A variable because SearchPerson pads the key in place.
            std::string key = "7001011234";
            SearchPerson(key, EgnCheckProfile);
        });
    }
    // Everything after the first line end, its own line end included: "a\nb\n" gives "b\n", and a
    // single line gives "".
    std::string SecondLine(const ProgramEnded& ended) {
        const size_t newline = ended.explanation.find('\n');
        return newline == std::string::npos ? "" : ended.explanation.substr(newline + 1);
    }
};

TEST_F(RegisterFoldersTest, TheOriginOfTheFoldersFollowsTheFailure) {
    const std::string fromConfiguration = "tavrilon: the register folders come from C:\\TAVRILON.CFG (" +
                                          ShownHostPath(world.Path("home/tavrilon.cfg")) +
                                          "); delete it to be asked again\n";
    // The second line is expected only for tables opened directly in a register folder. The path
    // of an owner table comes from PNU_0001, so the origin of the folders would not help there,
    // and the last case expects nothing.
    const struct { const char* name; const char* table; bool fromSettings; int code; std::string second; } cases[] = {
        {"FDA_RE04, folders of the configuration", "home/REG/MAIN/FDA_RE04.DBF", false, DosFileNotFound, fromConfiguration},
        {"NDA_RE05, folders of the configuration", "home/REG/NOTARY/NDA_RE05.DBF", false, DosFileNotFound, fromConfiguration},
        {"PNU_0001, folders of the configuration", "home/REG/AREA/PNU_0001.DBF", false, DosFileNotFound, fromConfiguration},
        {"FDA_RE04, folders of the settings", "home/REG/MAIN/FDA_RE04.DBF", true, DosFileNotFound,
         "tavrilon: the register folders come from the settings " + ShownHostPath(world.SystemSettings()) +
             " (main, notary) and " + ShownHostPath(world.UserSettings()) + " (areas)\n"},
        {"an area's owner table lies where PNU_0001 says", "home/REG/AREAS/P00001_B.DBF", false, DosFileNotFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        // Puts back the table that the case before took away.
        reg.Write(world);
        if (c.fromSettings) {
            // With the configuration gone the folders come from the settings. They are split over
            // two files, so the message must name each file with the folders it gave.
            std::remove(world.Path("home/tavrilon.cfg").c_str());
            WriteFileBytes(world.SystemSettings(), "main = C:\\REG\\MAIN\nnotary = C:\\REG\\NOTARY\n");
            WriteFileBytes(world.UserSettings(), "areas = C:\\REG\\AREA\n");
            ASSERT_EQ(LoadSettings(), "");
        }
        std::remove(world.Path(c.table).c_str());
        const ProgramEnded ended = StartAndSearch();
        EXPECT_EQ(ended.exitCode, c.code);
        EXPECT_EQ(ended.explanation.find("tavrilon: cannot open "), 0u) << ended.explanation;
        EXPECT_EQ(ShownHostPath(SecondLine(ended)), ShownHostPath(c.second));
        // Can fail only in the settings case, where the run must not make a configuration file of
        // its own.
        EXPECT_FALSE(HostFileExists(world.Path("home/tavrilon.cfg")) && c.fromSettings) << "nothing was written";
    }
}

}  // namespace
