// The existence test, the search along PATH and the size of an open file.
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Files, FileExistsOpensForReadingAndWriting) {
    TempWorld world;
    WriteFileBytes(world.Path("work/report.txt"), "data");
    WriteFileBytes(world.Path("home/tavrilon.cfg"), "C:\\BRASK2\r\n");
    MakeDirs(world.Path("work/adir"));
    // Names without a folder are looked up in work, and C: stands for home, which is where
    // c:\tavrilon.cfg is found.
    const struct { const char* name; bool exists; } cases[] = {
        {"report.txt", true},
        {"REPORT.TXT", true},            // names are not case-sensitive
        {"c:\\tavrilon.cfg", true},
        {"missing.txt", false},
        {"nodir\\report.txt", false},
        {"Q:\\report.txt", false},       // a drive that does not exist
        {"adir", false},                 // a directory is no file
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(c.name), c.exists);
    }
    EXPECT_EQ(ReadFileBytes(world.Path("work/report.txt")), "data") << "the test leaves the file as it was";
}

// The test only opens the file to read: one an administrator made read-only is there.
TEST(Files, AReadOnlyFileIsThere) {
    TempWorld world;
    UnwritableFile readOnly(world.Path("work/ro.txt"));
    EXPECT_TRUE(FileExists("ro.txt"));
    EXPECT_TRUE(FileExists("RO.TXT", NameForms::NoShortForm));
    EXPECT_TRUE(FileExistsAtHostPath(world.Path("work/ro.txt")));
}

TEST(Files, FindOnPathTriesTheNameThenEveryPathDirectory) {
    TempWorld world;
    const std::string first = world.Path("bin1"), second = world.Path("bin2");
    MakeDirs(first);
    WriteFileBytes(second + "/tool.txt", "2");
    WriteFileBytes(world.Path("work/here.txt"), "h");
    WriteFileBytes(second + "/here.txt", "2");
    const std::string between(1, PathListSeparator);
    // The list holds a folder that does not exist, an empty entry between two separators, and bin1
    // without the file. The search has to get past all three to reach bin2.
    EnvironmentVariable path("PATH", world.Path("none") + between + between + first + between + second);
    const struct { const char* name; bool found; std::string as; } cases[] = {
        {"here.txt", true, "here.txt"},              // the name itself comes first
        {"HERE.TXT", true, "HERE.TXT"},              // kept as given
        {"tool.txt", true, second + "/tool.txt"},    // the host path of the directory it is in
        {"missing.txt", false, "unchanged"},
        {"C:\\tool.txt", false, "unchanged"},        // a name with a drive names one place
        {"\\tool.txt", false, "unchanged"},
        {"*.*", false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker shows that a failed search leaves the caller's string alone.
        std::string found = "unchanged";
        EXPECT_EQ(FindOnPath(c.name, found), c.found);
        EXPECT_EQ(found, c.as);
    }
    std::string name = "tool.txt";
    // With one string for both, the search must be done with the name before it writes the result.
    ASSERT_TRUE(FindOnPath(name, name)) << "the name and the result may be one string";
    EXPECT_EQ(name, second + "/tool.txt");
    EXPECT_TRUE(FileExists(name));
}

TEST(Files, OpenFileSize) {
    TempWorld world;
    WriteFileBytes(world.Path("work/five.txt"), "12345");
    HostFile f;
    OpenHostFile(f, "five.txt", OpenMode::Read);
    EXPECT_EQ(OpenFileSize(f), 5);
    CloseHostFile(f);
    // A closed file and one never opened both give -1, which keeps them apart from an empty file
    // of size 0.
    EXPECT_EQ(OpenFileSize(f), -1);
    HostFile never;
    EXPECT_EQ(OpenFileSize(never), -1);
}

}  // namespace
