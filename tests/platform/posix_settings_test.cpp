// The settings files where the XDG base directories put them, and the files Linux can put in
// their place (FIFOs, files the user may not read).
#include "platform/settings.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PosixSettings, TheFirstSystemFolderWinsAndRelativeOnesAreIgnored) {
    TempWorld world;
    const std::string first = world.Path("first"), second = world.Path("second");
    WriteFileBytes(first + "/tavrilon/tavrilon.conf", "drive R = /first\n");
    WriteFileBytes(second + "/tavrilon/tavrilon.conf", "drive R = /second\nprinter = /dev/second\n");
    // A relative folder would depend on where the program is started.
    WriteFileBytes(world.Work() + "/relative/tavrilon/tavrilon.conf", "printer = /dev/relative\n");
    const EnvironmentVariable dirs("XDG_CONFIG_DIRS", "relative:" + first + "::" + second);
    ASSERT_EQ(LoadSettings(), "");
    EXPECT_EQ(SettingFromFiles("drive R").value, "/first");
    EXPECT_EQ(SettingFromFiles("printer").value, "/dev/second");
}

TEST(PosixSettings, UnsetFoldersAreTheXdgDefaults) {
    TempWorld world;
    const EnvironmentVariable dirs("XDG_CONFIG_DIRS", nullptr);
    const EnvironmentVariable user("XDG_CONFIG_HOME", "");
    const std::vector<std::string> files = SettingsFilePaths();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "/etc/xdg/tavrilon/tavrilon.conf");
    EXPECT_EQ(files[1], world.Home() + "/.config/tavrilon/tavrilon.conf");
}

TEST(PosixSettings, AFileThatCannotBeReadIsRefused) {
    TempWorld world;
    const struct { const char* name; void (*make)(const std::string&); const char* fault; bool rootReads; } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, ": is not a regular file", false},
        {"a file the user may not read",
         [](const std::string& p) {
             WriteFileBytes(p, "printer = /dev/lp1\n");
             chmod(p.c_str(), 0);
         },
         ": cannot be read: Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootReads && geteuid() == 0) continue;   // root reads past the permission bits
        MakeDirs(world.Path("settings/user/tavrilon"));
        std::remove(world.UserSettings().c_str());
        c.make(world.UserSettings());
        EXPECT_EQ(LoadSettings(), world.UserSettings() + c.fault);
    }
}

}  // namespace
