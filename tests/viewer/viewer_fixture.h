// viewer_fixture.h - what the viewer's tests share: a fresh world per test, report files of
// numbered lines, and reading text rows and the status line off a screen.
#pragma once

#include "tests/support/support.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Line n of a numbered report: "line n" and then the line position of every further
// character as its last digit, so any column shows which position it holds.
inline std::string NumberedLine(int n, size_t length = 120) {
    std::string s = "line " + std::to_string(n);
    while (s.size() < length) s += static_cast<char>('0' + (s.size() + 1) % 10);
    return s;
}

inline std::string NumberedLines(int count, size_t length = 120) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += NumberedLine(n, length) + "\r\n";
    return bytes;
}

inline std::string Repeat(const std::string& keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += keys;
    return out;
}

// Text row r of the main window (screen row r + 1, columns 2..79) as UTF-8.
inline std::string TextRow(const ScreenCells& cells, int r) { return ScreenText(cells, r + 1, 2, 79); }

// What text row r shows of `line` from position `firstColumn`, worked out here
// independently of the viewer's own code.
inline std::string Visible(const std::string& line, int firstColumn) {
    std::string part = static_cast<int>(line.size()) >= firstColumn ? line.substr(firstColumn - 1) : "";
    part.resize(78, ' ');
    return MikGlyphsToUtf8(part);
}

// The status row from column 3 on, as UTF-8.
inline std::string StatusText(const ScreenCells& cells) { return ScreenText(cells, ScreenRows, 3, 77); }

// True when some screen the program waited on had `text` (UTF-8) at the start of the status
// row: messages that wait for a key are gone once the program has gone on.
inline bool SomeShotShowsStatus(const ScriptedConsole& console, const std::string& text) {
    for (const auto& shot : console.Shots())
        if (ScreenText(shot.cells, ScreenRows, 3, 2 + Glyphs(text)) == text)
            return true;
    return false;
}

// Byte counts of seven digits and more, and how the status line shows them; every one can be
// the size of a (sparse) file.
struct ShownByteCount {
    int64_t bytes;
    const char* shown;
};
inline constexpr ShownByteCount LargeByteCounts[] = {
    {1000000, "977K"},         {17256440, "16852K"}, {102398976, "99999K"},
    {102398977, "98M"},        {200000000, "191M"},  {3LL << 30, "3072M"},
    {(4LL << 30) + 10, "4097M"},
};

// The viewer set up on `name`, its lines in the store, as before its commands run.
inline void ViewWithStore(const char* name) {
    ViewerState.fileName = name;
    SetUpViewer();
}

// A fatal error of the viewer: how a run over a report R.TXT of 2000 lines comes to it, the
// message on the status row, and what the line on standard error says after the program name,
// with <work> for the work folder in a host path as the programs show it.
struct ViewerFatalError {
    const char* name;
    std::function<void(const std::string& work)> run;
    const char* message;
    const char* explained;
};

class ViewerTest : public testing::Test {
protected:
    void SetUp() override { FreshStart(); }
    void TearDown() override { FreshStart(); }
    // Before each case of a table: nothing left of the run before.
    static void FreshStart() {
        ResetViewer();
        ResetScreen();
    }
    void WriteWork(const std::string& name, const std::string& bytes) {
        WriteFileBytes(world.Work() + "/" + name, bytes);
    }
    bool SwapFileLeft() const { return HostFileExists(world.Work() + "/BROWSER.SWP"); }
    // The prologue of a viewer test: a console with the script `keys`, then the viewer on `file`
    // (of the work folder) until it returns; an end of the program fails the test with the
    // ProgramEnded it throws. The console stays for the test to look at until the next run.
    const ScriptedConsole& RunViewer(std::string_view keys, std::string_view file = "R.TXT") {
        viewerConsole.reset();
        viewerConsole.emplace(keys);
        ViewFile(file);
        return *viewerConsole;
    }

    // The run ends with exit code 1 after the message and a key, the viewer torn down and no
    // swap file left.
    void ExpectFatalErrorEndsTheRun(const ViewerFatalError& c) {
        SCOPED_TRACE(c.name);
        FreshStart();
        std::filesystem::current_path(world.Root());   // Windows removes no current directory
        std::filesystem::remove_all(world.Work());
        MakeDirs(world.Work());
        std::filesystem::current_path(world.Work());
        WriteWork("R.TXT", NumberedLines(2000));
        ScriptedConsole console("<End><Home><Enter>");
        const ProgramEnded ended = RunInProcess([&] { c.run(world.Work()); });
        std::filesystem::current_path(world.Work());
        EXPECT_EQ(ended.exitCode, 1);
        EXPECT_EQ(ended.message, "");
        std::string explained = c.explained;
        if (const size_t at = explained.find("<work>"); at != std::string::npos) {
            const size_t end = explained.find(')', at);
            explained.replace(at, end - at, ShownHostPath(world.Work() + explained.substr(at + 6, end - at - 6)));
        }
        EXPECT_NE(ended.explanation.find(": " + explained), std::string::npos) << ended.explanation;
        EXPECT_TRUE(SomeShotShowsStatus(console, std::string(c.message) + ". Натиснете клавиш за връщане в DOS."));
        EXPECT_FALSE(std::filesystem::is_regular_file(world.Work() + "/BROWSER.SWP"));
        EXPECT_EQ(Screen[11][40], (Cell{' ', 0x1A}));   // torn down: blank, light green on blue
        EXPECT_EQ(Cursor.shape, CursorShape::Block);
    }

    TempWorld world;

private:
    std::optional<ScriptedConsole> viewerConsole;
};
