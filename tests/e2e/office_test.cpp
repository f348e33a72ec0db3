// An office of several clerks: the settings files an administrator writes once, a register the
// clerks may only read, and a terminal that cannot be made larger.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The small register's folders, given by the system's settings file in place of
// c:\tavrilon.cfg.
void FoldersInTheSettings(const TempWorld& world, const std::string& more = "") {
    std::remove(world.Path("home/tavrilon.cfg").c_str());
    WriteFileBytes(world.SystemSettings(), "# set once for the office\r\n" + more +
                                               "main = R:\\MAIN\r\nnotary = R:\\NOTARY\r\nareas = R:\\AREA\r\n");
}

TEST(OfficeE2E, FoldersAndADriveOfTheSettingsServeWithoutPrompts) {
    TempWorld world;
    SmallRegister().Write(world);
    WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), TwoPersonsList());
    FoldersInTheSettings(world, "drive R = " + world.Path("home/REG") + "\r\n");
    PtySession session(ProgramIn(world, "listcheck"));
    // Straight to the program's own prompts: nothing asked, nothing written.
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи R:\\MAIN\\SOC.txt")) << session.Dump();
    EXPECT_FALSE(session.ScreenContains("конфигурира"));
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол")) << session.Dump();
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 12000)) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), FirstPersonHits());
    EXPECT_EQ(ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt")), TwoPersonsProtocol());
    EXPECT_FALSE(HostFileExists(world.Path("home/tavrilon.cfg")));
}

// A bad settings file ends the program as a bad command line does, before the terminal is
// touched or any file made; --help and --version read no settings.
TEST(OfficeE2E, ABadSettingsFileEndsWithExitCode2AndCreatesNothing) {
    TempWorld world;
    WriteFileBytes(world.UserSettings(), "drive R = /srv/register\nprnter = /dev/lp0\n");
    PtySession session(ProgramIn(world, "listcheck"));
    const ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.exited) << status.Describe();
    EXPECT_EQ(status.code, 2);
    EXPECT_NE(session.Output().find("listcheck: " + world.UserSettings() + ":2: unknown setting 'prnter'\r\n"),
              std::string::npos)
        << session.Output();
    EXPECT_EQ(session.Output().find("\x1b["), std::string::npos) << "the terminal was not started";
    EXPECT_FALSE(HostFileExists(world.Path("work/tavrilon.txt")));
    EXPECT_FALSE(HostFileExists(world.Path("home/tavrilon.cfg")));
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        PtySession help(ProgramIn(world, "listcheck", {option}));
        const ExitStatus helped = help.WaitForExit();
        ASSERT_TRUE(helped.exited) << helped.Describe();
        EXPECT_EQ(helped.code, 0);
    }
}

TEST(OfficeE2E, EscAtTheRequestToEnlargeTheTerminalEndsTheRun) {
    TempWorld world;
    PtyOptions options = OnSmallRegister(world, "egncheck");
    options.rows = 24;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Увеличете прозореца до поне 80 x 25 (сега 80 x 24)  Esc - изход")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_NE(session.Output().find("egncheck: left at the request to enlarge the terminal (80 x 24; it needs 80 x 25)\r\n"),
              std::string::npos)
        << session.Output();
    EXPECT_EQ(ReadFileBytes(world.Path("work/tavrilon.txt")), "") << "the exit steps closed the report";
}

// Cut to a narrow terminal's width; a key other than Esc waits for the program.
TEST(OfficeE2E, OtherKeysAtTheRequestStayQueued) {
    TempWorld world;
    PtyOptions options = OnSmallRegister(world, "listcheck");
    options.rows = 20;
    options.cols = 60;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForTextAt(1, 1, "Увеличете прозореца до поне 80 x 25 (сега 60 x 20)  Esc - из")) << session.Dump();
    EXPECT_FALSE(session.ScreenContains("изход"));
    session.TypeKeys("<Enter>");   // for the list prompt beneath
    session.Resize(25, 80);
    ASSERT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(session.Output().find("left at the request"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// A clerk who may only read the register (as root: the programs run under a uid of their own)
// ---------------------------------------------------------------------------------------------

// A uid no account has, so it owns nothing here.
uid_t UnusedUid() {
    uid_t uid = 61000;
    while (getpwuid(uid)) ++uid;
    return uid;
}

// Every file below `folder` read-only for everyone and every folder open only to look into.
void MakeReadOnly(const std::string& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        chmod(entry.path().c_str(), entry.is_directory() ? 0555 : 0444);
    chmod(folder.c_str(), 0555);
}

TEST(OfficeE2E, AClerkWhoMayOnlyReadTheRegisterSearchesIt) {
    if (geteuid() != 0) GTEST_SKIP() << "skipped: needs root to run the program under a clerk's uid";
    TempWorld world;
    SmallRegister().Write(world);
    WriteFileBytes(world.Path("home/REG/MAIN/SOC.txt"), TwoPersonsList());
    const uid_t clerk = UnusedUid();
    // The register, the list and c:\tavrilon.cfg are root's and read-only; the clerk's own
    // folder is where the run writes.
    MakeReadOnly(world.Home());
    const std::string own = world.Path("clerk");
    MakeDirs(own);
    ASSERT_EQ(chown(own.c_str(), clerk, clerk), 0);
    const std::string programs = world.Path("bin");
    MakeDirs(programs);
    fs::copy_file(ProgramPath("listcheck"), programs + "/listcheck");
    for (const std::string& folder : {world.Root(), programs}) chmod(folder.c_str(), 0755);
    chmod((programs + "/listcheck").c_str(), 0755);

    PtyOptions options = ProgramIn(world, "listcheck");
    options.workDir = own;
    options.program = "/usr/bin/setpriv";
    options.args = {"--reuid=" + std::to_string(clerk), "--regid=" + std::to_string(clerk), "--clear-groups", "--",
                    programs + "/listcheck"};
    PtySession session(options);
    ASSERT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи C:\\REG\\MAIN\\SOC.txt")) << session.Dump();
    session.TypeKeys("<Enter>");
    // The default protocol lies in the register folder, which the clerk may not write.
    ASSERT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол")) << session.Dump();
    session.Type("prot.txt");
    session.TypeKeys("<Enter>");
    ASSERT_TRUE(session.WaitForTextAt(2, 2, "ПЕТРОВА МАРИЯ          7001011234 преписка F001", 12000)) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(ReadFileBytes(own + "/tavrilon.txt"), FirstPersonHits());
    EXPECT_EQ(ReadFileBytes(own + "/prot.txt"), TwoPersonsProtocol());
    struct stat report {};
    ASSERT_EQ(stat((own + "/tavrilon.txt").c_str(), &report), 0);
    EXPECT_EQ(report.st_uid, clerk) << "the run was the clerk's";
    EXPECT_EQ(ReadFileBytes(world.Path("home/tavrilon.cfg")), "C:\\REG\\MAIN\r\nC:\\REG\\NOTARY\r\nC:\\REG\\AREA\r\n");
}

}  // namespace
