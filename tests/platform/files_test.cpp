// Open failures and their DOS codes, text files as the programs read and write them, the run
// time's exit path, and MIK.
#include "platform/explain.h"
#include "platform/platform.h"
#include "tests/support/support.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

TEST(HostFiles, ErrnoBecomesDosCodes) {
    const struct { int err; int dos; } cases[] = {
        {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EROFS, 5}, {EISDIR, 5}, {EPERM, 5},
        {ENXIO, 5},   // a FIFO nothing reads, opened to be written
    };
    for (const auto& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.dos) << c.err;
}

TEST(HostFiles, OpenFailuresReportTheirCodes) {
    TempWorld world;
    MakeDirs(world.Path("work/adir"));
    const UnwritableFile readOnly(world.Path("work/ro.dbf"));
    const struct { const char* name; const char* file; OpenMode mode; int error; } cases[] = {
        {"missing file", "NONE.DBF", OpenMode::Read, DosFileNotFound},
        {"a directory opened as a file", "ADIR", OpenMode::Read, DosAccessDenied},
        {"read-only file opened for reading", "RO.DBF", OpenMode::Read, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFile f;
        int error = -1;
        OpenHostFile(f, c.file, c.mode, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(f.fd >= 0, c.error == 0);
        CloseHostFile(f);
    }
}

std::vector<std::string> ReadAllLines(const std::string& bytes, size_t capacity) {
    WriteFileBytes("in.txt", bytes);
    TextFile t;
    OpenTextForReading(t, "IN.TXT");
    std::vector<std::string> lines;
    while (!TextAtEnd(t)) lines.push_back(ReadTextLine(t, capacity));
    CloseText(t);
    return lines;
}

// Reads at a position give the bytes there whatever was read, written or opened before: on
// Windows a read goes on from the handle's own position when it stands there already, so every
// way of leaving it elsewhere is one of these steps.
TEST(HostFiles, AReadAtAPositionGivesTheBytesThereWhateverCameBefore) {
    TempWorld world;
    ScriptedConsole console;
    const auto pattern = [](char first, int period) {
        std::string bytes;
        for (int i = 0; i < 4000; ++i) bytes += static_cast<char>(first + i % period);
        return bytes;
    };
    std::string table = pattern('a', 23);
    const std::string other = pattern('A', 17);
    WriteFileBytes(world.Work() + "/T.DBF", table);
    WriteFileBytes(world.Work() + "/U.DBF", other);
    // The one file the programs both read and write is the swap file: T's bytes start there.
    SwapFile swap;
    int error = 0;
    CreateSwapFile(swap, "T.SWP", &error);
    ASSERT_EQ(error, 0);
    WriteHostFileAt(swap.file, 0, table.data(), table.size());
    HostFile plain;
    HostFile* f = &swap.file;
    // Reopen: the file (T or U) is opened anew in f before the read, the one before closed.
    enum Step { Read, WriteAt, Reopen };
    const struct { const char* name; Step step; const char* file; int64_t position; size_t n; } cases[] = {
        {"from the start", Read, "T", 0, 100},
        {"on in order", Read, "T", 100, 1000},
        {"on again", Read, "T", 1100, 1000},
        {"back, out of order", Read, "T", 37, 10},
        {"on in order after it", Read, "T", 47, 500},
        {"ahead, skipping bytes", Read, "T", 3000, 200},
        {"the same bytes twice", Read, "T", 3000, 200},
        {"past the end: nothing", Read, "T", 5000, 10},
        {"the end, cut short", Read, "T", 3990, 100},
        {"after a write elsewhere", WriteAt, "T", 10, 5},
        {"on from where the write ended", Read, "T", 15, 100},
        {"another file, where the closed one's reads stopped", Reopen, "U", 115, 100},
        {"the first file again, on from there", Reopen, "T", 215, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isTable = c.file[0] == 'T';
        if (c.step == WriteAt) {
            WriteHostFileAt(*f, c.position, "XXXXX", 5);
            table.replace(static_cast<size_t>(c.position), 5, "XXXXX");
            continue;
        }
        if (c.step == Reopen) {
            if (f == &swap.file) {
                CloseSwapFile(swap, true);
                f = &plain;
                table = pattern('a', 23);   // T.DBF itself was never written
            } else {
                CloseHostFile(plain);
            }
            OpenHostFile(plain, std::string(c.file) + ".DBF", OpenMode::Read);
        }
        std::string got(c.n, '\0');
        got.resize(ReadHostFileAt(*f, c.position, got.data(), c.n));
        const std::string& bytes = isTable ? table : other;
        const auto at = static_cast<size_t>(std::min<int64_t>(c.position, static_cast<int64_t>(bytes.size())));
        EXPECT_EQ(got, bytes.substr(at, c.n));
    }
    CloseHostFile(plain);
}

TEST(TextFiles, LinesEndAtCrAndCtrlZEndsTheFile) {
    TempWorld world;
    const struct { const char* name; std::string bytes; size_t capacity; std::vector<std::string> lines; } cases[] = {
        {"CR LF lines", "ab\r\ncd\r\n", 255, {"ab", "cd"}},
        {"last line without end", "ab\r\ncd", 255, {"ab", "cd"}},
        {"lone LF is an ordinary byte", "ab\ncd\n", 255, {"ab\ncd\n"}},
        {"CR alone ends a line", "ab\rcd", 255, {"ab", "cd"}},
        {"LF after CR belongs to the line end", "a\r\n\nb", 255, {"a", "\nb"}},
        {"empty lines count", "\r\n\r\n", 255, {"", ""}},
        {"Ctrl-Z ends reading", "ab\r\n\x1A" "cd\r\n", 255, {"ab"}},
        {"Ctrl-Z inside a line", "ab\x1A" "cd", 255, {"ab"}},
        {"a long line is cut and its rest skipped", "abcdef\r\ngh", 4, {"abcd", "gh"}},
        {"empty file", "", 255, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAllLines(c.bytes, c.capacity), c.lines);
    }
}

TEST(TextFiles, LinesLongerThanTheBufferAreWhole) {
    TempWorld world;
    std::string longLine(300, 'x');
    EXPECT_EQ(ReadAllLines(longLine + "\r\nz", 255), (std::vector<std::string>{std::string(255, 'x'), "z"}));
}

TEST(TextFiles, WritesGoThroughTheBuffer) {
    TempWorld world;
    TextFile t;
    CreateText(t, "OUT.TXT");
    WriteText(t, std::string(130, 'a'));
    EXPECT_EQ(ReadFileBytes("OUT.TXT").size(), 128u);   // one full 128-byte buffer went out
    WriteTextLine(t, "b");
    CloseText(t);
    EXPECT_EQ(ReadFileBytes("OUT.TXT"), std::string(130, 'a') + "b\r\n");
}

TEST(TextFiles, CreatingReplacesAndNamesAreCutAt79) {
    TempWorld world;
    WriteFileBytes("old.txt", "previous contents");
    TextFile t;
    CreateText(t, "OLD.TXT");
    CloseText(t);
    EXPECT_EQ(ReadFileBytes("old.txt"), "");
    std::string name(85, 'n');
    CreateText(t, name);
    CloseText(t);
    EXPECT_TRUE(HostFileExists(std::string(79, 'n')));
}

// A file this run writes is held against other runs: creating it again (as a second run would)
// is refused before anything is truncated, until the holder closes it or lets go of it. The
// second open in one process meets the hold as another process's would.
TEST(TextFiles, AHeldFileIsNotCreatedAgainUntilItIsLetGo) {
    enum class Then { StaysOpen, ClosedKeepingHold, ClosedKeepingHoldThenLetGo, Closed, ClosedKeepingHoldThenReset };
    const struct { const char* name; Then then; bool refused; } cases[] = {
        {"while it is open", Then::StaysOpen, true},
        {"closed, still held", Then::ClosedKeepingHold, true},
        {"closed and let go of", Then::ClosedKeepingHoldThenLetGo, false},
        {"closed", Then::Closed, false},
        {"held when the files are all closed (the program's end)", Then::ClosedKeepingHoldThenReset, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorld world;
        TextFile first;
        CreateText(first, "REPORT.TXT", 1);   // a buffer of one byte: every byte is on disk at once
        WriteText(first, "first run");
        const std::string host = first.file.hostPath;
        if (c.then != Then::StaysOpen && c.then != Then::Closed) CloseTextKeepingHold(first);
        if (c.then == Then::Closed) CloseText(first);
        if (c.then == Then::ClosedKeepingHoldThenLetGo) LetGoOfFile(host);
        if (c.then == Then::ClosedKeepingHoldThenReset) CloseAllOpenFiles();

        // The holder's reader (the viewer) reads it all the same.
        TextFile reader;
        OpenTextForReading(reader, "REPORT.TXT");
        EXPECT_EQ(ReadTextLine(reader), "first run");
        CloseText(reader);

        TextFile second;
        int error = -1;
        CreateText(second, "REPORT.TXT", DefaultTextBuffer, &error);
        EXPECT_EQ(error, c.refused ? DosAccessDenied : 0);
        if (!error) CloseText(second);
        EXPECT_EQ(ReadFileBytes("REPORT.TXT"), c.refused ? "first run" : "");
        if (c.refused) {
            // Without `error`: run-time error 5, and the line before it names the file held.
            ScriptedConsole console;
            const ProgramEnded ended = RunInProcess([] {
                TextFile t;
                CreateText(t, "REPORT.TXT");
            });
            EXPECT_EQ(ended.exitCode, DosAccessDenied);
            EXPECT_EQ(ended.explanation, ProgramName() + ": another run is using REPORT.TXT (" +
                                             ShownHostPath(AbsoluteHostPath(host)) + ")\n");
            EXPECT_EQ(ReadFileBytes("REPORT.TXT"), "first run");
        }
        if (TextIsOpen(first)) CloseText(first);
        CloseAllOpenFiles();
    }
}

TEST(RunTime, ErrorTextHasTheFixedForm) {
    std::string text = RunErrorText(2, std::source_location::current());
    ASSERT_EQ(text.size(), std::string("Runtime error 002 at 0000:0000.").size());
    EXPECT_EQ(text.substr(0, 21), "Runtime error 002 at ");
    EXPECT_EQ(text[25], ':');
    EXPECT_EQ(text.back(), '.');
    for (int i : {21, 22, 23, 24, 26, 27, 28, 29}) EXPECT_TRUE(isxdigit(text[i]) && !islower(text[i])) << text;
    EXPECT_NE(RunErrorText(2, std::source_location::current()), text) << "two sites, two locations";
}

TEST(RunTime, ErrorEndsWithItsCodeAfterFlushingOpenFiles) {
    TempWorld world;
    ScriptedConsole console;
    TextFile t;
    ProgramEnded ended = RunInProcess([&] {
        CreateText(t, "KEPT.TXT");
        WriteTextLine(t, "written before the failure");
        HostFile missing;
        OpenHostFile(missing, "MISSING.DBF", OpenMode::Read);
    });
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_EQ(ended.message.substr(0, 21), "Runtime error 002 at ");
    EXPECT_EQ(ReadFileBytes("KEPT.TXT"), "written before the failure\r\n");
    EXPECT_FALSE(TextIsOpen(t));
}

// The child's standard output goes to a file of the parent's world. On Windows a death test's
// child runs the test again from its start: it takes that file from the environment, and
// makes no world of its own.
TEST(RunTime, RealExitPrintsTheLineAndUsesTheCode) {
    const char* const parentsFile = std::getenv("TAVRILON_TEST_STDOUT");
    std::optional<TempWorld> world;
    if (!parentsFile) world.emplace();
    const std::string out = parentsFile ? parentsFile : world->Path("stdout.txt");
    const EnvironmentVariable passedOn("TAVRILON_TEST_STDOUT", out);
    EXPECT_EXIT(
        {
            if (!freopen(out.c_str(), "wb", stdout)) std::abort();   // the bytes as the program writes them
            RunError(5);
        },
        testing::ExitedWithCode(5), "");
    std::string text = ReadFileBytes(out);
    EXPECT_EQ(text.substr(0, 21), "Runtime error 005 at ");
    EXPECT_EQ(text.substr(text.size() - 3), ".\r\n");
}

TEST(Mik, TextsRoundTripAndLiteralsAreMik) {
    EXPECT_EQ(MIK("АБВ абв"), std::string("\x80\x81\x82 \xA0\xA1\xA2"));
    EXPECT_EQ(MIK("╔═╗║╚╝"), std::string("\xC9\xCD\xD7\xC7\xC8\xD8"));
    EXPECT_EQ(Utf8ToMik("Проверка €"), MIK("Проверка "));   // € has no MIK byte
    EXPECT_EQ(MikToUtf8(MIK("Землище Ямбол")), "Землище Ямбол");
    EXPECT_EQ(MikGlyphsToUtf8("\x04\x1F\xF9"), "♦▼∙");
    EXPECT_EQ(Utf8ToMik("a\xD0"), "a");   // a sequence cut off at the end is dropped
}

// One decoder for every UTF-8 reader: what is no character yields nothing, and the byte that
// cut a character short is read on its own.
TEST(Mik, Utf8ThatIsNoCharacterIsDropped) {
    const struct {
        const char* name;
        const char* utf8;
        const char* mik;
    } cases[] = {
        {"two-byte overlong A", "x\xC1\x81y", "xy"},
        {"three-byte overlong slash", "x\xE0\x80\xAFy", "xy"},
        {"four-byte overlong Я", "x\xF0\x80\x90\xAFy", "xy"},
        {"a surrogate", "x\xED\xA0\x80y", "xy"},
        {"above U+10FFFF", "x\xF4\x90\x80\x80y", "xy"},
        {"a lead byte F5", "x\xF5\x80\x80\x80y", "xy"},
        {"a stray continuation byte", "\x80x", "x"},
        {"cut short by the next character", "x\xD0Яy", "xЯy"},
        {"cut short by ASCII", "\xE2\x94x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToMik(c.utf8), Utf8ToMik(c.mik));
    }
    static_assert(DecodeUtf8("\xF4\x8F\xBF\xBF").valid);   // U+10FFFF, the last one
    static_assert(DecodeUtf8("\xF4\x8F\xBF\xBF").length == 4);
    static_assert(!DecodeUtf8("\xC0\x80").valid);
    static_assert(DecodeUtf8("\xE2\x94x").length == 2);     // up to the byte that breaks it
    EXPECT_THROW(ParseKeyScript("\xC1\x81"), std::invalid_argument);
}

}  // namespace
