// namecheck and egncheck: one key per pass, the outcome, the wait, the question, the report.
#include "check/check.h"
#include "screen/screen.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

namespace {

// Running through RunInProcess makes the end of the program a returned value, so a test can go on
// to examine the console and the files.
class InteractiveTest : public RegisterTest {
protected:
    static ProgramEnded Run(InteractiveKind kind) {
        return RunInProcess([kind] { RunInteractiveCheck(kind); });
    }
};

const std::string& QuestionRow() {
    // 26 blanks, 27 characters of text and 27 blanks make the full 80 columns, so comparing with
    // this row also proves that nothing else stands on it.
    static const std::string row = std::string(26, ' ') + "Има ли още за проверка? [Y]" + std::string(27, ' ');
    return row;
}

TEST_F(InteractiveTest, NamePassFindsPrefixesAndShowsTheReport) {
    // ПЕТРОВ and Enter answer the key prompt, N declines another pass, and Esc leaves the report
    // viewer. The search goes by prefix, so ПЕТРОВА in the main table is a hit as well as ПЕТРОВ
    // in an area table.
    ScriptedConsole console("ПЕТРОВ<Enter>N<Esc>");
    ProgramEnded ended = Run(InteractiveKind::Name);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"),
              M("Търсене на собственик /наследник/ по име ПЕТРОВ") + "\r\n" +
                  MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001") +
                  AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН") + "\r\n");
    EXPECT_EQ(console.BellCount(), 1);
    ASSERT_EQ(console.Delays(), std::vector<int>{20000});

    // The screen is copied as the 20-second pause begins, when the prompt, the typed key and the
    // outcome are all still visible.
    const ScreenCells& wait = console.ScreenAtDelay(0);
    EXPECT_EQ(ScreenText(wait, 11, 25, 50), " Въведете ИМЕ за проверка ");
    EXPECT_EQ(ScreenAttr(wait, 11, 25), 0x1F);
    // The six letters fill columns 22 to 27. Columns 18 to 21 belong to the surroundings, hence
    // 0x1F at 18 and the input colour 0x70 at 22.
    EXPECT_EQ(ScreenText(wait, 13, 18, 27), "    ПЕТРОВ");
    EXPECT_EQ(ScreenAttr(wait, 13, 18), 0x1F);
    EXPECT_EQ(ScreenAttr(wait, 13, 22), 0x70);
    EXPECT_EQ(ScreenText(wait, 12, 20, 59), std::string(40, ' '));
    EXPECT_EQ(ScreenText(wait, 22, 20, 59), "           Край на проверката           ");
    EXPECT_EQ(ScreenAttr(wait, 22, 20), 0x17);
    EXPECT_EQ(ScreenText(wait, 23, 20, 59), "            Името е намерено            ");
    EXPECT_EQ(ScreenAttr(wait, 23, 20), 0xAF);
    EXPECT_EQ(ScreenText(wait, 10, 15, 15), "╔");

    // The question after the wait fills row 25.
    bool asked = false;
    // The clock starts at 0 and only a delay moves it, so a time of 20000 or more means the
    // question came after the pause and not before it.
    for (const auto& shot : console.Shots())
        if (ScreenText(shot.cells, 25) == QuestionRow() && ScreenAttr(shot.cells, 25, 1) == 0x4F && shot.atMs >= 20000)
            asked = true;
    EXPECT_TRUE(asked);
}

TEST_F(InteractiveTest, EgnPassNotFoundWritesTheNotFoundLine) {
    // The small n counts as no. Nothing in the register begins with 1234, so the report gets an
    // empty line and the not-found line where hits would stand.
    ScriptedConsole console("1234<Enter>n<Esc>");
    EXPECT_EQ(Run(InteractiveKind::Egn).exitCode, 0);
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), M("Търсене на собственик /наследник/ с ЕГН 1234") + "\r\n\r\n" +
                                                M("Номерът НЕ е намерен ") + "\r\n");
    const ScreenCells& wait = console.ScreenAtDelay(0);
    // Columns 18 to 51 are 34 characters: two blanks, 24 of prompt, four blanks and the key, which
    // puts its first digit at column 48.
    EXPECT_EQ(ScreenText(wait, 13, 18, 51), "  Въведете ЕГН за проверка    1234");
    EXPECT_EQ(ScreenAttr(wait, 13, 48), 0x70);
    EXPECT_EQ(ScreenText(wait, 11, 16, 64), std::string(49, ' ')) << "egncheck writes no caption";
    EXPECT_EQ(ScreenText(wait, 23, 20, 59), "          Номерът НЕ е намерен          ");
    EXPECT_EQ(ScreenAttr(wait, 23, 20), 0xCF);
}

TEST_F(InteractiveTest, TheQuestionDecidesTheNextPass) {
    const std::string header = M("Търсене на собственик /наследник/ с ЕГН 9912319999") + "\r\n";
    const std::string hit = AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН");
    // The last <Esc> of each script closes the viewer. In the third case x, q and 5 are discarded
    // before N is taken; in the fourth the first <Esc> answers the question and the second leaves
    // the viewer.
    const struct { const char* name; const char* keys; int passes; } cases[] = {
        {"Enter is the default yes", "9912319999<Enter><Enter>9912319999<Enter>N<Esc>", 2},
        {"y in small letters is yes", "9912319999<Enter>y9912319999<Enter>N<Esc>", 2},
        {"other keys are dropped by the question", "9912319999<Enter>xq5N<Esc>", 1},
        {"Escape at the question means no", "9912319999<Enter><Esc><Esc>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        ScriptedConsole console(c.keys);
        EXPECT_EQ(Run(InteractiveKind::Egn).exitCode, 0);
        EXPECT_EQ(console.KeysLeft(), 0u);
        std::string expected;
        for (int p = 0; p < c.passes; ++p) expected += header + hit + "\r\n";
        EXPECT_EQ(ReadFileBytes("tavrilon.txt"), expected);
        // Parentheses matter here: they make c.passes elements of 20000, while braces would make a
        // list of two numbers.
        EXPECT_EQ(console.Delays(), std::vector<int>(c.passes, 20000)) << "keys typed early do not cut the wait";
        EXPECT_EQ(console.BellCount(), c.passes);
    }
}

TEST_F(InteractiveTest, EscapeAtTheKeyPromptEndsWithoutTheViewer) {
    // Y starts a second pass, and <Esc> at its prompt ends the program. The first pass keeps its
    // report, and the screen is left blank.
    ScriptedConsole console("9912319999<Enter>Y<Esc>");
    ProgramEnded ended = Run(InteractiveKind::Egn);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), M("Търсене на собственик /наследник/ с ЕГН 9912319999") + "\r\n" +
                                                AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН") + "\r\n");
    for (const auto& shot : console.Shots())
        EXPECT_EQ(ScreenText(shot.cells, 1).find("РАЗГЛЕЖДАНЕ"), std::string::npos) << "no viewer";
    for (int row = 1; row <= ScreenRows; ++row) EXPECT_EQ(TrimBlanks(ScreenText(Screen, row)), "") << row;
}

TEST_F(InteractiveTest, AChangeOfTheAreaListIsSeenByTheNextPass) {
    ScriptedConsole console("9912319999<Enter>Y9912319999<Enter>N<Esc>");
    // During the first wait the area СЛИВЕН is marked deleted.
    console.OnDelay([&](int) {
        // A copy is changed, so the fixture's own register stays as it was. Index 1 is the second
        // area. The hook runs again at the second pause and merely writes the same table once
        // more.
        SmallRegister changed = reg;
        changed.areas[1].deleted = true;
        WriteTableFile(world.Path("home/REG/AREA/PNU_0001"), TableBytes(AreaListFields, changed.areas));
    });
    EXPECT_EQ(Run(InteractiveKind::Egn).exitCode, 0);
    const std::string header = M("Търсене на собственик /наследник/ с ЕГН 9912319999") + "\r\n";
    EXPECT_EQ(ReadFileBytes("tavrilon.txt"), header + AreaHit("ПЕТРОВ ГЕОРГИ", "9912319999", "СЛИВЕН") + "\r\n" +
                                                header + "\r\n" + M("Номерът НЕ е намерен ") + "\r\n");
    // The listing is made anew by the second pass, so the deleted area is missing from it although
    // the first pass searched there.
    EXPECT_EQ(ReadFileBytes("CONFIG"), "C:\\REG\\AREAS\\P00001_B\r\n");
}

}  // namespace
