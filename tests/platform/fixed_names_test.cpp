// The program's own files under names the user's files may resemble: a file that is created
// never takes a longer name sharing its 8.3 form, and still matches a name without regard to
// case.
#include "tests/platform/fixed_names.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each with a longer name the user may have beside it.
const FixedName fixedNames[] = {
    {"tavrilon.txt", "work", "tavrilon.txt", "tavrilon_2023.txt"},
    {"tavrilon.txt", "work", "tavrilon.txt", "tavrilon.txt~"},
    {"c:\\tavrilon.cfg", "home", "tavrilon.cfg", "tavrilon_old.cfg"},
    {"c:\\tavrilon.cfg", "home", "tavrilon.cfg", "tavrilon.cfg~"},
    {"C:\\BRASK2\\prot_soc.txt", "home/BRASK2", "prot_soc.txt", "prot_soc_2023.txt"},
};

TEST(FixedNames, ALongerNameIsNeverTakenForAFileCreated) {
    for (const auto& c : fixedNames) ExpectALongerNameIsNeverTakenForTheFileCreated(c);
}

TEST(FixedNames, ACreatedFileStillMatchesWithoutRegardToCase) {
    TempWorld world;
    WriteFileBytes(world.Work() + "/TAVRILON.TXT", "old report\r\n");
    WriteFileBytes(world.Home() + "/TAVRILON.CFG", "C:\\A\r\n");
    int error = -1;
    CreateWithLine("tavrilon.txt", &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(world.Work() + "/TAVRILON.TXT"), "new\r\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(HostFsPath(world.Work())))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"TAVRILON.TXT"}) << "no second file beside it";
    EXPECT_TRUE(FileExists("c:\\tavrilon.cfg", NameForms::NoShortForm));
}

TEST(FixedNames, DirectoriesOnThePathStillMatchTheir83Form) {
    TempWorld world;
    MakeDirs(world.Path("home/register2023"));
    WriteFileBytes(world.Path("home/register2023/prot_soc_old.txt"), UserFile);
    int error = -1;
    CreateWithLine("C:\\REGISTER\\prot_soc.txt", &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("home/register2023/prot_soc.txt")), "new\r\n");
    EXPECT_EQ(ReadFileBytes(world.Path("home/register2023/prot_soc_old.txt")), UserFile);
    // Without the short form the name finds the file created, under the folder's 8.3 form.
    EXPECT_EQ(ReadFileBytes(HostPath("C:\\REGISTER\\PROT_SOC.TXT", &error, NameForms::NoShortForm)), "new\r\n");
    EXPECT_EQ(error, 0);
}

}  // namespace
