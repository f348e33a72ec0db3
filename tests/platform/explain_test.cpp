// The line that says what failed: where a name that does not resolve stops, the drive that is
// not mapped, and which failures are written at all.
#include "platform/explain.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {


std::string Explained(std::string_view dosName) {
    SetProgramName("listcheck");
    NoteUnresolvedName("open", dosName);
    return TakeFailureLine();
}

TEST(Explanation, ANameThatDoesNotResolveShowsWhereResolutionStopped) {
    TempWorld world;
    MakeDirs(world.Path("home/REG"));
    WriteFileBytes(world.Path("home/REG/FILE"), "");
    MakeDirs(world.Path("work/Данни"));
    const EnvironmentVariable missingFolder("TAVRILON_DRIVE_S", "/nonexistent-drive");
    const EnvironmentVariable unmapped("TAVRILON_DRIVE_Q", nullptr);
    const struct { const char* name; std::string dosName, line; } cases[] = {
        {"a missing folder on C:", "C:\\REG\\MAIN\\FDA_RE04.DBF",
         "listcheck: cannot open C:\\REG\\MAIN\\FDA_RE04.DBF (" + world.Home() + "/REG/MAIN/FDA_RE04.DBF): No such file or directory\n"},
        {"a file where a folder should be", "C:\\REG\\FILE\\X.DBF",
         "listcheck: cannot open C:\\REG\\FILE\\X.DBF (" + world.Home() + "/REG/FILE/X.DBF): Not a directory\n"},
        {"from the root of C:", "\\NONE\\X.TXT",
         "listcheck: cannot open \\NONE\\X.TXT (" + world.Home() + "/NONE/X.TXT): No such file or directory\n"},
        {"relative to the current directory, Cyrillic in UTF-8", M("Данни\\ЛИПСА\\X.TXT"),
         "listcheck: cannot open Данни\\ЛИПСА\\X.TXT (" + world.Work() + "/Данни/ЛИПСА/X.TXT): No such file or directory\n"},
        {"a drive whose folder is missing", "S:\\AREAS\\PNU_0001.DBF",
         "listcheck: cannot open S:\\AREAS\\PNU_0001.DBF (/nonexistent-drive/AREAS/PNU_0001.DBF): No such file or directory\n"},
        {"an unmapped drive", "q:\\AREAS\\PNU_0001.DBF",
         "listcheck: cannot open q:\\AREAS\\PNU_0001.DBF: drive Q: is not mapped (set TAVRILON_DRIVE_Q)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Explained(c.dosName), c.line);
    }
}

TEST(Explanation, AFailureHandedToTheCallerIsWrittenOnlyWhenClaimed) {
    TempWorld world;
    SetProgramName("viewfile");
    int error = 0;
    TextFile t;
    OpenTextForReading(t, "GONE.TXT", DefaultTextBuffer, &error);
    EXPECT_EQ(error, DosFileNotFound);
    EXPECT_EQ(TakeFailureLine(), "") << "the caller handles it";
    OpenTextForReading(t, "GONE.TXT", DefaultTextBuffer, &error);
    ASSERT_TRUE(ClaimHandedOverFailure());
    EXPECT_EQ(TakeFailureLine(), "viewfile: cannot open GONE.TXT (" + world.Work() + "/GONE.TXT): No such file or directory\n");
    EXPECT_FALSE(ClaimHandedOverFailure()) << "taken once";
    // A file opened since makes the earlier failure no longer the last one.
    OpenTextForReading(t, "GONE.TXT", DefaultTextBuffer, &error);
    WriteFileBytes(world.Path("work/HERE.TXT"), "");
    TextFile here;
    OpenTextForReading(here, "HERE.TXT");
    CloseText(here);
    EXPECT_FALSE(ClaimHandedOverFailure());
}

TEST(Explanation, NotingLeavesErrnoAsItWas) {
    TempWorld world;
    errno = EACCES;
    NoteFileFailure("open", "C:\\X", "", ENOENT);
    EXPECT_EQ(errno, EACCES);
    ForgetFailure();
}

}  // namespace
