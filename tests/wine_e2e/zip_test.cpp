// The office's zip as `make windows` leaves it: what it holds, and the programs unpacked into
// a wine prefix's drive C: demo.bat makes the demo register and listcheck reaches its list
// prompt on wine's console; listcheck.exe --version prints the version.
#include "tests/wine_e2e/wine_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// What a shell command writes to standard output; a failing command fails the test.
std::string CommandOutput(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string text;
    std::array<char, 4096> buffer;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) text.append(buffer.data(), n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return text;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The zip unpacked into a folder of its own on the prefix's drive C:, removed at the end.
class UnpackedZip {
public:
    UnpackedZip() {
        CommandOutput("unzip -q " + Quoted(RequiredVariable("TAVRILON_WINDOWS_ZIP")) + " -d " + Quoted(drive.Path()));
        for (const auto& entry : fs::directory_iterator(drive.Path())) folder = entry.path().string();
        windowsFolder = "C:\\" + fs::path(drive.Path()).filename().string() + "\\" + fs::path(folder).filename().string();
    }
    std::string folder, windowsFolder;   // the zip's one top folder, by its host and Windows names

private:
    TempFolder drive{"tavrilon-zip", RequiredVariable("WINEPREFIX") + "/drive_c"};
};

TEST(WindowsZip, HoldsTheProgramsTheGuideAndTheDemoAsCrLfText) {
    UnpackedZip zip;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(zip.folder)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"listcheck.exe", "namecheck.exe", "egncheck.exe", "viewfile.exe",
                                            "mikconv.exe", "makeregister.exe", "makedemo.exe", "README.txt",
                                            "LICENSE.txt", "demo.bat"}));
    EXPECT_EQ(fs::path(zip.folder).filename().string(), "tavrilon-" TAVRILON_VERSION "-windows-x86_64");
    for (const char* text : {"README.txt", "LICENSE.txt", "demo.bat"}) {
        SCOPED_TRACE(text);
        const std::string bytes = ReadFileBytes(zip.folder + "/" + text);
        ASSERT_FALSE(bytes.empty());
        for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line without CR at byte " << at;
    }
    // The guide is Windows users' own: UTF-8 for Notepad, and no Linux command in it.
    const std::string guide = ReadFileBytes(zip.folder + "/README.txt");
    EXPECT_EQ(guide.substr(0, 3), "\xEF\xBB\xBF");
    for (const char* linux : {"make ", "apt", "iconv", "man ", "sudo", "$TAVRILON", "~/", "/etc"})
        EXPECT_EQ(guide.find(linux), std::string::npos) << linux;
    for (const char* told : {"Extract all", "demo.bat", "%USERPROFILE%\\tavrilon.cfg", "%ProgramData%\\tavrilon\\tavrilon.conf",
                             "%APPDATA%\\tavrilon\\tavrilon.conf", "mapped network drive", "TAVRILON_LPT1", "printer:NAME",
                             "mikconv --list", "Runtime error", "replaces the previous report"})
        EXPECT_NE(guide.find(told), std::string::npos) << told;
    for (const char* program : {"listcheck", "namecheck", "egncheck", "viewfile", "mikconv", "makeregister", "makedemo"}) {
        SCOPED_TRACE(program);
        const std::string exe = zip.folder + "/" + program + ".exe";
        const std::string headers = CommandOutput("x86_64-w64-mingw32-objdump -p -h " + Quoted(exe));
        // Statically linked: no DLL but the system's own.
        for (size_t at = headers.find("DLL Name: "); at != std::string::npos; at = headers.find("DLL Name: ", at + 1)) {
            std::string dll = headers.substr(at + 10, headers.find('\n', at) - at - 10);
            for (char& c : dll) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(dll == "KERNEL32.DLL" || dll == "MSVCRT.DLL" || dll.rfind("API-MS-WIN-CRT-", 0) == 0
                        || dll == "USER32.DLL" || dll == "ADVAPI32.DLL" || dll == "SHELL32.DLL" || dll == "GDI32.DLL"
                        || dll == "WINSPOOL.DRV")
                << dll;
        }
        // Stripped: the file header says so, and no debugging sections are left.
        EXPECT_NE(headers.find("\tsymbols stripped"), std::string::npos) << headers.substr(0, 800);
        EXPECT_EQ(headers.find(".debug_"), std::string::npos);
    }
}

TEST(WindowsZip, TheDemoReachesTheListPromptAndTheVersionIsPrinted) {
    UnpackedZip zip;
    TempWorld world;
    // demo.bat maps drives C: and R: and sets the printer itself.
    PtySession session(UnderWine(world, "cmd", {"/c", zip.windowsFolder + "\\demo.bat"}));
    // The demo's configuration names the register on R:, its list the default.
    ASSERT_TRUE(WaitForKeyPrompt(session, 16, 10, "  Въведете файла от Социални грижи R:\\MAIN\\SOC.txt ", 3 * WineStartMs))
        << session.Dump();
    session.TypeKeys("<Esc>");
    ASSERT_TRUE(session.WaitForText("listcheck ended with exit code 0", WineStartMs)) << session.Dump();
    // demo.bat ends with a pause, for a window a double click opened.
    ASSERT_TRUE(session.WaitForText("Press any key", WineStartMs)) << session.Dump();
    EXPECT_FALSE(session.WaitForExit(1000).exited) << "demo.bat ended without its pause";
    session.Type("x");
    ExpectWindowsProgramEnded(session, 0);
    EXPECT_TRUE(HostFileExists(zip.folder + "/demo/run/tavrilon.txt"));

    TempWorld versionWorld;
    PtySession version(UnderWine(versionWorld, zip.folder + "/listcheck.exe", {"--version"}));
    ASSERT_TRUE(version.WaitForText("listcheck (tavrilon) " TAVRILON_VERSION, WineStartMs)) << version.Dump();
    ExpectWindowsProgramEnded(version, 0);
}

}  // namespace
