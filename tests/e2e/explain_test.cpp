// A run that fails over a file says what failed: one line on standard error, after the
// terminal is restored and just before the run-time error line, naming the program, the
// operation, the DOS name, the host path it resolved to (as far as it did) and the reason.
// Both lines stay on the user's screen after the program has ended.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/dbf_fixture.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The screen's rows joined: a line longer than the screen is wide continues on the next row.
std::string ScreenRun(const PtySession& session) {
    std::string text;
    for (int row = 1; row <= session.Rows(); ++row) text += session.RowText(row);
    return text;
}

struct Cause {
    const char* name;
    const char* program;
    std::function<void(const TempWorld&)> spoil;   // done to the small register before the run
    std::function<std::string(const TempWorld&)> line;   // the explanation (without newline)
    int code;
    // The line under it, when the run says more (where the register folders came from).
    std::function<std::string(const TempWorld&)> second = nullptr;
};

std::string FoldersFromTheConfiguration(const TempWorld& w) {
    return "egncheck: the register folders come from C:\\TAVRILON.CFG (" + w.Home() +
           "/tavrilon.cfg); delete it to be asked again";
}

std::string FdaPath(const TempWorld& world) { return world.Home() + "/REG/MAIN/FDA_RE04.DBF"; }

const Cause Causes[] = {
    {"a missing table", "egncheck", [](const TempWorld& w) { std::remove(FdaPath(w).c_str()); },
     [](const TempWorld& w) {
         return "egncheck: cannot open C:\\REG\\MAIN\\FDA_RE04.DBF (" + FdaPath(w) + "): No such file or directory";
     },
     2, FoldersFromTheConfiguration},
    {"a missing register directory", "egncheck",
     [](const TempWorld& w) {
         WriteFileBytes(w.Path("home/tavrilon.cfg"), M("C:\\REG\\ГЛАВНИ\r\nC:\\REG\\NOTARY\r\nC:\\REG\\AREA\r\n"));
     },
     [](const TempWorld& w) {
         return "egncheck: cannot open C:\\REG\\ГЛАВНИ\\FDA_RE04.DBF (" + w.Home() +
                "/REG/ГЛАВНИ/FDA_RE04.DBF): No such file or directory";
     },
     3, FoldersFromTheConfiguration},
    {"an unmapped drive", "egncheck",
     [](const TempWorld& w) {
         WriteFileBytes(w.Path("home/tavrilon.cfg"), "C:\\REG\\MAIN\r\nC:\\REG\\NOTARY\r\nQ:\\AREA\r\n");
     },
     [](const TempWorld&) {
         return std::string("egncheck: cannot open Q:\\AREA\\PNU_0001.DBF: drive Q: is not mapped "
                            "(set TAVRILON_DRIVE_Q or 'drive Q =' in tavrilon.conf)");
     },
     3, FoldersFromTheConfiguration},
    {"a missing list file", "listcheck", [](const TempWorld&) {},
     [](const TempWorld& w) {
         return "listcheck: cannot open C:\\REG\\MAIN\\SOC.txt (" + w.Home() + "/REG/MAIN/SOC.txt): No such file or directory";
     },
     2},
    {"a directory named tavrilon.txt", "egncheck", [](const TempWorld& w) { MakeDirs(w.Work() + "/tavrilon.txt"); },
     [](const TempWorld& w) { return "egncheck: cannot create tavrilon.txt (" + w.Work() + "/tavrilon.txt): Is a directory"; },
     5},
    {"a table over the field limit", "egncheck",
     [](const TempWorld& w) { WriteTableFile(w.Home() + "/REG/MAIN/FDA_RE04", TableBytes(NumberedFields(129), {})); },
     [](const TempWorld& w) {
         return "egncheck: C:\\REG\\MAIN\\FDA_RE04.DBF (" + FdaPath(w) + "): 129 fields, at most 128 are read";
     },
     201},
    {"a table ending inside its header", "egncheck",
     [](const TempWorld& w) { WriteFileBytes(FdaPath(w), TableBytes(NumberedFields(4), {}).substr(0, 32 + 2 * 32 + 7)); },
     [](const TempWorld& w) { return "egncheck: C:\\REG\\MAIN\\FDA_RE04.DBF (" + FdaPath(w) + ") ends inside its header"; },
     100},
    {"a FIFO as a table", "egncheck",
     [](const TempWorld& w) {
         std::remove(FdaPath(w).c_str());
         ASSERT_EQ(mkfifo(FdaPath(w).c_str(), 0644), 0);
     },
     [](const TempWorld& w) { return "egncheck: C:\\REG\\MAIN\\FDA_RE04.DBF (" + FdaPath(w) + ") is not a regular file"; },
     5, FoldersFromTheConfiguration},
};

// Runs the program on the spoiled register up to its first search (or to the list file).
void RunToTheFailure(PtySession& session, const std::string& program) {
    if (program == "listcheck") {
        if (session.WaitForText("Въведете файла от Социални грижи")) session.TypeKeys("<Enter>");
        if (session.WaitForText("Въведете файла с протокол")) session.TypeKeys("<Enter>");
    } else if (session.WaitForTextAt(13, 18, "  Въведете ЕГН за проверка")) {
        session.Type("6505051234");
        session.TypeKeys("<Enter>");
    }
}

TEST(ExplainedFailures, EachCauseIsNamedJustBeforeTheRunTimeErrorLine) {
    for (const Cause& cause : Causes) {
        SCOPED_TRACE(cause.name);
        TempWorld world;
        SmallRegister().Write(world);
        cause.spoil(world);
        PtySession session(ProgramIn(world, cause.program));
        RunToTheFailure(session, cause.program);
        ExpectEndedAndRestored(session, cause.code);
        const std::string line = cause.line(world);
        const std::string second = cause.second ? cause.second(world) : "";
        const std::string lines = second.empty() ? line : line + "\r\n" + second;
        char runtimeError[32];
        std::snprintf(runtimeError, sizeof runtimeError, "Runtime error %03d at ", cause.code);
        // In the bytes: the explanation, its newline, then the run-time error line.
        const std::string& output = session.Output();
        const size_t explained = output.find(lines + "\r\n");
        ASSERT_NE(explained, std::string::npos) << output;
        EXPECT_EQ(output.find(runtimeError), explained + lines.size() + 2) << output;
        // On the screen: all, in that order, after the program has ended.
        const std::string screen = ScreenRun(session);
        const size_t shown = screen.find(line);
        ASSERT_NE(shown, std::string::npos) << session.Dump();
        const size_t shownSecond = second.empty() ? shown : screen.find(second, shown);
        ASSERT_NE(shownSecond, std::string::npos) << session.Dump();
        EXPECT_GT(screen.find(runtimeError), shownSecond) << session.Dump();
    }
}

// A failure the program handles itself (a missing configuration is asked for) explains
// nothing, and a normal end writes nothing to standard error.
TEST(ExplainedFailures, AHandledFailureExplainsNothing) {
    TempWorld world;
    PtySession session(ProgramIn(world, "egncheck"));
    ASSERT_TRUE(session.WaitForText("Необходимо е да се конфигурира програмата!")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(session.Output().find("cannot open"), std::string::npos) << session.Output();
}

}  // namespace
