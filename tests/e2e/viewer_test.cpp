// The report viewer in a real terminal: viewfile on a Cyrillic MIK report, scrolled, the help
// window shown and closed, then left; the terminal must come back as it was.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <termios.h>

namespace {

std::string ReportLine(int n) { return "Ред " + std::to_string(n) + ": Иванов Петър, землище Ябланица"; }
// The same line seen from column 2: without its "Р" (two bytes of UTF-8).
std::string FromColumn2(int n) { return ReportLine(n).substr(2); }

// A current directory for the viewer that holds its report before the program starts.
class ReportFolder {
public:
    ReportFolder() {
        char pattern[] = "/tmp/tavrilon-viewer-e2e-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~ReportFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;
    std::string path;
};

TEST(ViewerTerminal, ScrollHelpAndLeave) {
    ReportFolder work;
    std::string report;
    for (int n = 1; n <= 60; ++n) report += M(ReportLine(n)) + "\r\n";
    WriteFileBytes(work.path + "/OTCHET.TXT", report);
    PtyOptions options;
    options.program = ProgramPath("viewfile");
    options.args = {"otchet.txt"};   // found without regard to case
    options.workDir = work.path;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText(ReportLine(1))) << session.Dump();
    EXPECT_TRUE(session.ScreenContains("РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ")) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(25, 3, "OTCHET.TXT    Редове: 1 - 23")) << session.Dump();
    EXPECT_EQ(session.PcAttrAt(2, 2), 0x70);
    EXPECT_EQ(session.PcAttrAt(3, 2), 0x30);

    session.TypeKeys("<PgDn>");
    ASSERT_TRUE(session.WaitForTextAt(25, 17, "Редове: 24 - 46")) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(2, 2, ReportLine(24))) << session.Dump();
    session.TypeKeys("<Down><Right>");
    ASSERT_TRUE(session.WaitForTextAt(25, 17, "Редове: 25 - 47")) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(25, 39, "Кол: 2")) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(2, 2, FromColumn2(25))) << session.Dump();

    session.TypeKeys("<F1>");
    ASSERT_TRUE(session.WaitForTextAt(4, 17, " Нагоре           <Up>        <CtrlE>   <CtrlW> ")) << session.Dump();
    EXPECT_TRUE(session.WaitForTextAt(22, 17, " Изход            <CtrlBreak>  <Esc>            ")) << session.Dump();
    EXPECT_TRUE(session.ScreenContains(" Команди "));
    session.TypeKeys("<Enter>");
    // The help is gone and the rows it covered are back.
    EXPECT_TRUE(session.WaitUntil([&] {
        return !session.ScreenContains(" Команди ") && session.RowText(12) == "│" + FromColumn2(35) + std::string(41, ' ') + "│";
    })) << session.Dump();

    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_FALSE(std::filesystem::exists(work.path + "/BROWSER.SWP"));
}

}  // namespace
