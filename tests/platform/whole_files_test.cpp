// Whole files by host name, as mikconv reads and replaces them, on either system: bytes exactly
// as they are (CR LF and Ctrl-Z on Windows too), a replacement that leaves nothing beside the
// file, and a failure that leaves the old file and nothing else.
#include "platform/whole_files.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace std::string_literals;

namespace fs = std::filesystem;

namespace {

// The s suffix makes a std::string with its length taken from the literal; built from a plain char
// pointer it would stop at the \0 and lose "end". The 0x1A is Ctrl-Z, where a text-mode read on
// Windows would stop.
const std::string Bytes = "\x8F\xA5\r\n\x1A\r\nafter Ctrl-Z\n\0end"s;

TEST(WholeFiles, ReadGivesEveryByteAsItIs) {
    TempFolder folder;
    for (const char* name : {"list.csv", "списък.csv"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.Path() + "/" + name;
        WriteFileBytes(path, Bytes);
        std::string read;
        WholeFileFailure failure;
        ASSERT_TRUE(ReadWholeFile(path, read, failure)) << failure.reason;
        EXPECT_EQ(read, Bytes);
    }
}

TEST(WholeFiles, ReadOfWhatIsNoFileFailsWithTheHostsReason) {
    TempFolder folder;
    MakeDirs(folder.Path() + "/folder");
    // On Linux a folder can be opened for reading and only the read itself fails, so it is tried
    // beside a name that does not exist.
    for (const char* name : {"missing.csv", "folder"}) {
        SCOPED_TRACE(name);
        // Old contents in the string show that a failed read empties it, so a caller cannot take
        // them for the file's.
        std::string read = "left over";
        WholeFileFailure failure;
        EXPECT_FALSE(ReadWholeFile(folder.Path() + "/" + name, read, failure));
        // The texts come from the host and differ between systems, so they are only required to be
        // there.
        EXPECT_FALSE(failure.operation.empty());
        EXPECT_FALSE(failure.reason.empty());
        EXPECT_EQ(read, "");
    }
}

TEST(WholeFiles, ReplaceWritesANewOrAnOldFileAndLeavesNothingBeside) {
    const struct {
        const char* name;
        const char* file;
        bool exists;
    } cases[] = {
        {"a new file", "SOC.txt", false},
        {"an old file, longer than the new one", "SOC.txt", true},
        {"a Cyrillic name", "протокол.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.Path() + "/" + c.file;
        // These 1000 bytes are far more than the new contents; writing over them without cutting
        // the file would leave a tail of x's.
        if (c.exists) WriteFileBytes(path, std::string(1000, 'x'));
        WholeFileFailure failure;
        ASSERT_TRUE(ReplaceWholeFile(path, Bytes, failure)) << failure.operation << ": " << failure.reason;
        EXPECT_EQ(ReadFileBytes(path), Bytes);
        // The folder must hold this one name, so a temporary file left behind would fail the
        // check.
        EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{c.file});
    }
}

// The blocks share one folder and run in order. The listing after the third one covers the first
// three, and the last block makes its own folder only after that listing.
TEST(WholeFiles, AFailedReplaceLeavesTheOldFileAndNothingElse) {
    TempFolder folder;
    const std::string old = "old contents\r\n";
    {
        SCOPED_TRACE("a folder under the name");
        MakeDirs(folder.Path() + "/SOC.txt");
        WholeFileFailure failure;
        EXPECT_FALSE(ReplaceWholeFile(folder.Path() + "/SOC.txt", Bytes, failure));
        // The operation tells the kinds of failure apart: "write" where the name itself refuses
        // the replacement, "create" where no new file can be made in the folder.
        EXPECT_EQ(failure.operation, "write");
        EXPECT_TRUE(HostFileExists(folder.Path() + "/SOC.txt"));
        EXPECT_TRUE(fs::is_directory(HostFsPath(folder.Path() + "/SOC.txt")));
    }
    {
        SCOPED_TRACE("a folder that is not there");
        WholeFileFailure failure;
        EXPECT_FALSE(ReplaceWholeFile(folder.Path() + "/missing/SOC.txt", Bytes, failure));
        EXPECT_EQ(failure.operation, "create");
        EXPECT_FALSE(failure.reason.empty());
        // The missing folder must not be made as a side effect.
        EXPECT_FALSE(HostFileExists(folder.Path() + "/missing"));
    }
    {
        SCOPED_TRACE("a read-only file");
        const std::string path = folder.Path() + "/prot_soc.txt";
        UnwritableFile readOnly(path, old);
        // Write protection does not hold for everyone; root, for one, writes past permission bits.
        // Where it does not hold, there is no failure to check.
        if (readOnly.Works()) {
            WholeFileFailure failure;
            EXPECT_FALSE(ReplaceWholeFile(path, Bytes, failure));
            EXPECT_EQ(failure.operation, "write");
            EXPECT_EQ(ReadFileBytes(path), old);
        }
    }
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"SOC.txt", "prot_soc.txt"}));
    {
        SCOPED_TRACE("a folder no one may write into");
        UnwritableFolder closed(folder.Path() + "/closed");
        if (closed.Works()) {
            WholeFileFailure failure;
            EXPECT_FALSE(ReplaceWholeFile(folder.Path() + "/closed/SOC.txt", Bytes, failure));
            EXPECT_EQ(failure.operation, "create");
            EXPECT_EQ(NamesIn(folder.Path() + "/closed"), std::set<std::string>{});
        }
    }
}

TEST(WholeFiles, SameFileIsTheFileNotTheName) {
    TempFolder folder;
    const std::string a = folder.Path() + "/a.txt", b = folder.Path() + "/b.txt";
    WriteFileBytes(a, "same");
    WriteFileBytes(b, "same");
    EXPECT_TRUE(SameHostFile(a, a));
    // The two names differ as text but lead to one file, so comparing the strings would not do.
    EXPECT_TRUE(SameHostFile(a, folder.Path() + "/./a.txt"));
    EXPECT_FALSE(SameHostFile(a, b)) << "the same bytes are another file";
    EXPECT_FALSE(SameHostFile(a, folder.Path() + "/missing.txt"));
    // Equal names are not enough: with no file behind them there is nothing to be the same.
    EXPECT_FALSE(SameHostFile(folder.Path() + "/missing.txt", folder.Path() + "/missing.txt"));
}

}  // namespace
