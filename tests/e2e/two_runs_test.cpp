// Two runs in one folder: while the first writes its report, a second one ends with run-time
// error 5 and the line that names the report in use, and the first run's files come out as
// they do for a run alone. Once the first run's viewer has read its report, a second run goes
// on, and the viewer keeps showing its own lines.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

namespace {

const char* const AreaListing = "C:\\REG\\AREAS\\P00001_B\r\nC:\\REG\\AREAS\\P00002_B\r\n";

// A second run of `program` in the folder of `world`, while the first holds the report.
void ExpectASecondRunRefused(const TempWorld& world, const char* program, const char* moment) {
    SCOPED_TRACE(std::string("a second run ") + moment);
    PtySession second(ProgramIn(world, program));
    ExpectEndedAndRestored(second, 5);
    const std::string line = std::string(program) + ": another run is using tavrilon.txt (" + world.Work() + "/tavrilon.txt)";
    const size_t explained = second.Output().find(line + "\r\n");
    ASSERT_NE(explained, std::string::npos) << second.Output();
    EXPECT_EQ(second.Output().find("Runtime error 005 at "), explained + line.size() + 2) << second.Output();
    EXPECT_EQ(second.Output().find("Въведете"), std::string::npos) << "it asked nothing";
}

TEST(TwoRunsE2E, ASecondListCheckEndsWith5AndTheFirstRunsFilesAreAsAlone) {
    TempWorld world;
    PtySession first(OnSmallRegister(world, "listcheck", TwoPersonsList()));
    ASSERT_TRUE(first.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << first.Dump();
    ExpectASecondRunRefused(world, "listcheck", "at the list prompt");
    first.TypeKeys("<Enter><Enter>");
    ASSERT_TRUE(first.WaitForText("ПЕТРОВА МАРИЯ")) << first.Dump();
    ExpectASecondRunRefused(world, "listcheck", "during the search");
    ASSERT_TRUE(first.WaitForText("НЕ е намерен номер  1111111111", 8000)) << first.Dump();
    ExpectASecondRunRefused(world, "listcheck", "during the pause");
    ASSERT_TRUE(first.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 8000)) << first.Dump();
    first.TypeKeys("<Esc>");
    ExpectEndedAndRestored(first, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
    EXPECT_EQ(ReadFileBytes(world.Path("work/CONFIG")), AreaListing);
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), TwoPersonsProtocol());
}

// namecheck and egncheck: one pass, the second run started at the key prompt, right after the
// key and during the 20-second wait.
struct InteractiveRun {
    const char* program;
    const char* prompt;
    const char* key;
    const char* found;
    std::string report;
};

void ExpectTheInteractiveRunHoldsItsReport(const InteractiveRun& run) {
    TempWorld world;
    PtySession first(OnSmallRegister(world, run.program));
    ASSERT_TRUE(first.WaitForText(run.prompt)) << first.Dump();
    ExpectASecondRunRefused(world, run.program, "at the key prompt");
    first.Type(run.key);
    first.TypeKeys("<Enter>");
    ExpectASecondRunRefused(world, run.program, "during the search");
    ASSERT_TRUE(first.WaitForText(run.found)) << first.Dump();
    ExpectASecondRunRefused(world, run.program, "during the wait");
    first.Type("N");   // answers the question once the wait is over
    ASSERT_TRUE(first.WaitForText("Търсене на собственик /наследник/", 30000)) << first.Dump();
    first.TypeKeys("<Esc>");
    ExpectEndedAndRestored(first, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), run.report);
    EXPECT_EQ(ReadFileBytes(world.Path("work/CONFIG")), AreaListing);
}

TEST(TwoRunsE2E, ASecondEgnCheckEndsWith5AndTheFirstRunsFilesAreAsAlone) {
    ExpectTheInteractiveRunHoldsItsReport({"egncheck", "Въведете ЕГН за проверка", "6505051234", "Номерът е намерен",
                                           M("Търсене на собственик /наследник/ с ЕГН 6505051234") + "\r\n" +
                                               MainHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "F003") +
                                               AreaHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "ЯМБОЛ") + "\r\n"});
}

TEST(TwoRunsE2E, ASecondNameCheckEndsWith5AndTheFirstRunsFilesAreAsAlone) {
    ExpectTheInteractiveRunHoldsItsReport({"namecheck", "Въведете ИМЕ за проверка", "ПЕТРОВ", "Името е намерено",
                                           M("Търсене на собственик /наследник/ по име ПЕТРОВ") + "\r\n" +
                                               MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001") +
                                               AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН") + "\r\n"});
}

// Two clerks in their own folders share the register's folder, where the protocol lies by
// default: the second run ends at the protocol, and the first's protocol is whole.
TEST(TwoRunsE2E, ASecondListCheckOnTheSameProtocolEndsWith5) {
    TempWorld world;
    PtySession first(OnSmallRegister(world, "listcheck", TwoPersonsList()));
    ASSERT_TRUE(first.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << first.Dump();
    first.TypeKeys("<Enter><Enter>");
    ASSERT_TRUE(first.WaitForText("НАМЕРЕН Е НОМЕР  7001011234")) << first.Dump();
    {
        PtyOptions elsewhere = ProgramIn(world, "listcheck");
        elsewhere.workDir = world.Path("work2");
        MakeDirs(elsewhere.workDir);
        PtySession second(elsewhere);
        ASSERT_TRUE(second.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << second.Dump();
        second.TypeKeys("<Enter><Enter>");
        ExpectEndedAndRestored(second, 5);
        const std::string line = "listcheck: another run is using C:\\REG\\MAIN\\prot_soc.txt (" +
                                 world.Path("home/REG/MAIN/prot_soc.txt") + ")\r\n";
        EXPECT_NE(second.Output().find(line), std::string::npos) << second.Output();
    }
    ASSERT_TRUE(first.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 8000)) << first.Dump();
    first.TypeKeys("<Esc>");
    ExpectEndedAndRestored(first, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), TwoPersonsProtocol());
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
}

TEST(TwoRunsE2E, OnceTheViewerHasReadTheReportASecondRunGoesOn) {
    TempWorld world;
    PtySession first(OnSmallRegister(world, "listcheck", TwoPersonsList()));
    ASSERT_TRUE(first.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << first.Dump();
    first.TypeKeys("<Enter><Enter>");
    ASSERT_TRUE(first.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 10000)) << first.Dump();
    {
        PtySession second(ProgramIn(world, "listcheck"));
        ASSERT_TRUE(second.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << second.Dump();
        second.TypeKeys("<Esc>");
        SCOPED_TRACE("the second run");
        ExpectEndedAndRestored(second, 0);
    }
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), "") << "the second run replaced it";
    // The first viewer shows its own lines from its store: the file holds none of them now.
    first.TypeKeys("<Down>");
    ASSERT_TRUE(first.WaitForTextAt(2, 2, "ИВАНОВ ИВАН            7001011234 молба за НА N001")) << first.Dump();
    first.TypeKeys("<Esc>");
    ExpectEndedAndRestored(first, 0);
}

}  // namespace
