// The programs from start to end in a real terminal, with their real waits: a listcheck run
// on a small register and one egncheck pass, each ending in the viewer.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DriversE2E, ListCheckRunEndsInTheViewerWithProtocolAndReport) {
    TempWorld world;
    // The list goes in as SOC.txt in the main register folder, the path the first prompt already
    // offers, so a bare Enter accepts it.
    PtySession session(OnSmallRegister(world, "listcheck", TwoPersonsList()));
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи C:\\REG\\MAIN\\SOC.txt")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForText("НАМЕРЕН Е НОМЕР  7001011234")) << session.Dump();
    // The program's real waits run between persons and before the viewer, so this wait and the
    // next pass their own timeouts in milliseconds.
    ASSERT_TRUE(session.WaitForText("НЕ е намерен номер  1111111111", 5000)) << session.Dump();
    ASSERT_TRUE(session.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 8000)) << session.Dump();
    EXPECT_TRUE(session.ScreenContains("РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ"));
    session.TypeKeys("<Esc>");
    // Waiting for the exit comes first, so the files below are read only once the program has
    // finished with them.
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), TwoPersonsProtocol());
    // The report equals the first person's hits alone: the number that was not found adds nothing
    // to it.
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
    EXPECT_FALSE(HostFileExists(world.Path("work/BROWSER.SWP")));
}

TEST(DriversE2E, ATableThatGoesMissingBetweenPersonsEndsWithRunTimeError2) {
    TempWorld world;
    PtySession session(
        OnSmallRegister(world, "listcheck", FirstPersonLine() + "9912319999" + M("ПЕТРОВ ГЕОРГИ") + "\r\n"));
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи")) << session.Dump();
    // Both answers are typed at once; the second Enter waits in the terminal's input until the
    // protocol prompt reads it.
    session.TypeKeys("<Enter><Enter>");
    // The first person is done and the program pauses: the owner table of СЛИВЕН goes away.
    ASSERT_TRUE(session.WaitForText("НАМЕРЕН Е НОМЕР  7001011234")) << session.Dump();
    // The removal must follow the first person's result on the screen: done earlier, it could fail
    // that person's search too, and the report and protocol checked below would differ.
    std::remove(world.Path("home/REG/AREAS/P00002_B.DBF").c_str());
    ExpectEndedAndRestored(session, 2);
    // The raw output is searched, not the screen, so the match does not depend on where the line
    // lands or wraps.
    EXPECT_NE(session.Output().find("Runtime error 002 at "), std::string::npos);
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), FirstPersonLine());
}

TEST(DriversE2E, EgnCheckPassWithNoEndsInTheViewer) {
    TempWorld world;
    PtySession session(OnSmallRegister(world, "egncheck"));
    ASSERT_TRUE(session.WaitForTextAt(13, 18, "  Въведете ЕГН за проверка    ")) << session.Dump();
    session.Type("6505051234");
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForText("Номерът е намерен")) << session.Dump();
    // The mask drops bit 7, the blink bit of a PC attribute; in 0x2F the high digit 2 is the green
    // background and the low digit 15 is bright white.
    EXPECT_EQ(session.PcAttrAt(23, 30) & 0x7F, 0x2F) << "white on green";
    EXPECT_EQ(session.BellCount(), 1);
    ASSERT_TRUE(session.WaitForTextAt(25, 27, "Има ли още за проверка? [Y]", 25000)) << session.Dump();
    session.Type("N");
    ASSERT_TRUE(session.WaitForText("Търсене на собственик /наследник/ с ЕГН 6505051234")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    // One search leaves a heading, the main register hit, the area hit and a closing blank line,
    // in that order.
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")),
              M("Търсене на собственик /наследник/ с ЕГН 6505051234") + "\r\n" +
                  MainHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "F003") +
                  AreaHit("ГЕОРГИЕВ ГЕОРГИ", "6505051234", "ЯМБОЛ") + "\r\n");
}

}  // namespace
