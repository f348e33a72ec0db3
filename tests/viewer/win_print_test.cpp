// Printing through a command on Windows, run by cmd.exe: a failing command gives the notice
// once and one line at the program's end, with its first error line where it wrote one.
#include "tests/viewer/print_fixture.h"

#include <string>

namespace {

TEST_F(ViewerPrintTest, AFailingCommandGivesTheNoticeAndTheLine) {
    ExpectNoticeAndLineForEach({
        {"an exit code without a word", "exit 3", "exit code 3"},
        {"the first line of its error output", "echo first words 1>&2& echo more 1>&2& exit 1", "first words"},
    });
}

// A command that takes the print, says something on its output and its error output, and ends
// well is a good print.
TEST_F(ViewerPrintTest, ACommandThatSaysSomethingAndEndsWellIsAGoodPrint) {
    const std::string out = ShownHostPath(world.Path("printed.txt"));
    SetPrinter("|\"" + ProgramDirectory() + "\\appendinput.exe\" \"" + out +
               "\"& echo request id is office-17& echo noise 1>&2");
    ScriptedConsole console("<AltP><Enter>3<Enter><Enter><Esc>");
    EXPECT_EQ(ExplanationAfterViewing(console, 5), "");
    EXPECT_EQ(NoticesOf(console, PrinterError), 0);
    EXPECT_EQ(ReadFileBytes(world.Path("printed.txt")), Sheets({{1, 3}}));
}

}  // namespace
