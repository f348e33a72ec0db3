// The Windows installer of `make windows`: its tables, and installed into a fresh wine prefix
// with msiexec as an office's IT person would (/qn): the programs in Program Files, the
// Start-menu entries read back, the folder on the system PATH, a newer package over it, and
// the uninstall that leaves nothing behind.
#include "tests/wine_e2e/wine_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Two tests check one installer package. The first exports the package's tables as text with
// msiinfo and searches them. The second installs the package in a Wine prefix, puts a newer one
// over it and uninstalls that, so each step starts from the state the last one left. Everything
// external runs through Command, which hands back exit code and output together; FreshPrefix puts
// its environment in front of each Wine command. Start-menu entries are read twice, by
// ReadShortcut from the bytes and by a helper program under Wine.
struct CommandRun {
    int code = -1;
    std::string output;
};

// Runs one shell command line and waits for it. The redirection is appended to the end of the
// text, so in a list of commands it would cover only the last. A program the shell cannot find is
// no exception here: popen still succeeds and the shell's own exit code 127 comes back.
CommandRun Command(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    CommandRun run;
    std::array<char, 4096> buffer;
    // The pipe is read to its end before pclose waits, since a child with much to say would block
    // on a full pipe. Appending by count keeps zero bytes.
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code and is reported as -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep spaces, backslashes and dollar signs from the shell; the text itself must
// hold no single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Little-endian numbers and UTF-16LE text of a file's bytes.
uint32_t Le(const std::string& bytes, size_t at, int size) {
    // Goes from the highest byte down: the bytes 34 12 with size 2 give 0x12 and then 0x1234. Size
    // may be at most 4, and at() throws on a truncated file instead of reading past its end.
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}
// Takes a count of 16-bit units, not bytes, and keeps only the low byte of each, so it is right
// for ASCII text alone.
std::string AsciiOfUtf16(const std::string& bytes, size_t at, size_t chars) {
    std::string text;
    for (size_t i = 0; i < chars; ++i) text += static_cast<char>(Le(bytes, at + 2 * i, 2));
    return text;
}

// What a Start-menu entry says, read as the shell reads the Shell Link format: the header's
// flags, the string data (description, working folder) and the environment-string block.
struct Shortcut {
    std::string description, workingDir, target;
};
// The optional parts follow the header in a fixed order, each present only when its flag is set,
// so `at` must pass them in exactly this order. The expectations do not stop the parse; a link
// that breaks one is still read on.
Shortcut ReadShortcut(const std::string& bytes) {
    EXPECT_EQ(Le(bytes, 0, 4), 0x4Cu);
    const uint32_t flags = Le(bytes, 20, 4);
    // An item list would stand directly after the header, and nothing below skips one.
    EXPECT_EQ(flags & 0x1, 0u) << "no item list";
    EXPECT_TRUE(flags & 0x80) << "Unicode strings";
    Shortcut link;
    size_t at = 0x4C;
    // Each string is a 16-bit character count and then the characters, without a terminator. A
    // string of 5 characters moves `at` by 2 + 10 = 12 bytes; without its flag nothing moves.
    auto counted = [&](uint32_t flag, std::string& into) {
        if (!(flags & flag)) return;
        const size_t chars = Le(bytes, at, 2);
        into = AsciiOfUtf16(bytes, at + 2, chars);
        at += 2 + 2 * chars;
    };
    // The size stored there counts its own four bytes, so adding it lands just after the block.
    if (flags & 0x2) at += Le(bytes, at, 4);   // the link information, which the shell reads
    counted(0x4, link.description);
    counted(0x8, link.target);   // a relative path, which these links do not have
    counted(0x10, link.workingDir);
    EXPECT_TRUE(link.target.empty());
    EXPECT_TRUE(flags & 0x200) << "the environment-string block";
    // Each extra block starts with its size and a signature. A size below 4 marks the end of the
    // list, and stopping there also keeps a zero size from looping forever.
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Le(bytes, at, 4);
        if (size < 4) break;
        if (Le(bytes, at + 4, 4) == 0xA0000001) {
            // The block holds 8 bytes of size and signature, then the target in a 260-byte narrow
            // field, then the same target in UTF-16, which is the one read.
            const size_t unicode = at + 8 + 260;
            size_t chars = 0;
            while (Le(bytes, unicode + 2 * chars, 2) != 0) ++chars;
            link.target = AsciiOfUtf16(bytes, unicode, chars);
        }
        at += size;
    }
    return link;
}

// A wine prefix of its own, made by the first command run in it; its server stopped at the end.
class FreshPrefix {
public:
    // The body of a destructor runs before the members are destroyed, so the server is stopped
    // while `folder` still exists.
    ~FreshPrefix() { Command(Environment() + " /usr/lib/wine/wineserver -k"); }
    CommandRun Wine(const std::string& args) const { return Command(Environment() + " " + Wine64 + " " + args); }
    std::string DriveC() const { return folder.Path() + "/prefix/drive_c"; }
    std::string SystemPath() const {
        return Wine("reg query 'HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\Environment' /v PATH").output;
    }
    // The entries of installed products named tavrilon.
    int InstalledProducts() const {
        const std::string out =
            Wine("reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall' /s").output;
        // Looks at the rest of the line after each DisplayName; the four spaces are how reg prints
        // its columns. On a last line without a newline, substr simply takes what remains.
        int count = 0;
        for (size_t at = out.find("DisplayName"); at != std::string::npos; at = out.find("DisplayName", at + 1)) {
            const size_t end = out.find('\n', at);
            if (out.substr(at, end - at).find("REG_SZ    tavrilon") != std::string::npos) ++count;
        }
        return count;
    }

private:
    std::string Environment() const {
        // Command merges standard error into the output, so Wine's debug messages are turned off.
        // Disabling mscoree and mshtml keeps Wine from offering to install Mono and Gecko.
        return "WINEPREFIX=" + Quoted(folder.Path() + "/prefix") + " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='";
    }
    TempFolder folder{"tavrilon-msi"};
};

const char* const MenuPrograms[] = {"listcheck", "namecheck", "egncheck", "viewfile"};

// The Start-menu folder where the installer resolved it: the machine's on Windows, which
// wine 8 resolves to the installing user's for a per-machine package too.
std::string MenuFolder(const FreshPrefix& prefix) {
    // The first folder that exists wins. An empty result means neither does, which the test relies
    // on after the uninstall.
    for (const std::string& where :
         {prefix.DriveC() + "/ProgramData/Microsoft/Windows/Start Menu/Programs/tavrilon",
          prefix.DriveC() + "/users/" + std::string(std::getenv("USER") ? std::getenv("USER") : "root")
              + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/tavrilon"})
        if (fs::exists(where)) return where;
    return "";
}

TEST(WindowsInstaller, TablesHoldTheFilesThePathEntryAndTheUpgrade) {
    const std::string msi = RequiredVariable("TAVRILON_WINDOWS_MSI");
    const CommandRun tables = Command("msiinfo tables " + Quoted(msi));
    ASSERT_EQ(tables.code, 0) << tables.output;
    for (const char* table : {"File", "Environment", "Upgrade", "InstallExecuteSequence"})
        EXPECT_NE(tables.output.find(std::string(table) + "\n"), std::string::npos) << table;
    // The export separates columns with tabs, so a tab on both sides asks for the file name as a
    // whole column.
    const std::string files = Command("msiinfo export " + Quoted(msi) + " File").output;
    for (const char* file : {"listcheck.exe", "namecheck.exe", "egncheck.exe", "viewfile.exe", "mikconv.exe", "README.txt", "LICENSE.txt",
                             "listcheck.lnk", "namecheck.lnk", "egncheck.lnk", "viewfile.lnk"})
        EXPECT_NE(files.find(std::string("\t") + file + "\t"), std::string::npos) << file;
    for (const char* zipOnly : {"makeregister", "makedemo", "demo.bat"}) EXPECT_EQ(files.find(zipOnly), std::string::npos) << zipOnly;
    // In the name, = sets the variable, - removes the entry at uninstall and * means the system
    // environment. [~] stands for the existing value, so the folder is appended to it.
    EXPECT_NE(Command("msiinfo export " + Quoted(msi) + " Environment").output.find("PATH\t=-*PATH\t[~];[INSTALLDIR]\tPrograms"),
              std::string::npos);
    // Actions run by ascending number, so the removal at 3300 comes before the writing at 5200.
    // The two tabs enclose an empty condition.
    const std::string sequence = Command("msiinfo export " + Quoted(msi) + " InstallExecuteSequence").output;
    EXPECT_NE(sequence.find("WriteEnvironmentStrings\t\t5200"), std::string::npos) << sequence;
    EXPECT_NE(sequence.find("RemoveEnvironmentStrings\t\t3300"), std::string::npos) << sequence;
    const std::string upgrade = Command("msiinfo export " + Quoted(msi) + " Upgrade").output;
    EXPECT_NE(upgrade.find("{E1A78B94-E597-4F5A-8BBF-EFCDE4DBDBC7}"), std::string::npos) << upgrade;
    const std::string properties = Command("msiinfo export " + Quoted(msi) + " Property").output;
    EXPECT_NE(properties.find("ProductVersion\t" TAVRILON_VERSION "\r\n"), std::string::npos) << properties;
    EXPECT_NE(properties.find("ALLUSERS\t1\r\n"), std::string::npos) << properties;
}

TEST(WindowsInstaller, InstallsUpgradesAndUninstallsInAFreshPrefix) {
    const std::string msi = RequiredVariable("TAVRILON_WINDOWS_MSI");
    FreshPrefix prefix;
    const std::string installDir = prefix.DriveC() + "/Program Files/tavrilon";
    const CommandRun install = prefix.Wine("msiexec /i " + Quoted(WinePath(msi)) + " /qn");
    ASSERT_EQ(install.code, 0) << install.output;
    for (const char* file : {"listcheck.exe", "namecheck.exe", "egncheck.exe", "viewfile.exe", "mikconv.exe", "README.txt", "LICENSE.txt"})
        EXPECT_TRUE(fs::exists(installDir + "/" + file)) << file;
    EXPECT_FALSE(fs::exists(installDir + "/makeregister.exe"));
    const CommandRun version = prefix.Wine("'C:\\Program Files\\tavrilon\\listcheck.exe' --version");
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.output.find("listcheck (tavrilon) " TAVRILON_VERSION), std::string::npos) << version.output;

    const std::string menu = MenuFolder(prefix);
    ASSERT_FALSE(menu.empty()) << "no Start-menu folder tavrilon";
    for (const char* program : MenuPrograms) {
        SCOPED_TRACE(program);
        const Shortcut link = ReadShortcut(ReadFileBytes(menu + "/" + program + ".lnk"));
        EXPECT_EQ(link.target, std::string("%ProgramFiles%\\tavrilon\\") + program + ".exe");
        EXPECT_EQ(link.workingDir, "%USERPROFILE%\\Documents");
        EXPECT_FALSE(link.description.empty());
        // The shell loads it and starts the installed program, in the folder unexpanded.
        const CommandRun read =
            prefix.Wine(Quoted(ProgramExe("readshortcut")) + " " + Quoted(WinePath(menu + "/" + program + ".lnk")));
        EXPECT_EQ(read.code, 0) << read.output;
        EXPECT_NE(read.output.find(std::string("target C:\\Program Files\\tavrilon\\") + program + ".exe\n"), std::string::npos)
            << read.output;
        EXPECT_NE(read.output.find("folder %USERPROFILE%\\Documents\n"), std::string::npos) << read.output;
        EXPECT_NE(read.output.find("description " + link.description + "\n"), std::string::npos) << read.output;
    }
    // The semicolon in front shows that the folder was added after an existing entry.
    EXPECT_NE(prefix.SystemPath().find(";C:\\Program Files\\tavrilon"), std::string::npos) << prefix.SystemPath();
    EXPECT_EQ(prefix.InstalledProducts(), 1);

    // A newer package of the same files replaces it: one product, one PATH entry.
    TempFolder newer("tavrilon-msi-newer");
    const std::string newerMsi = newer.Path() + "/newer.msi";
    // Version 99.0.0 makes the second package count as newer than the installed one.
    const CommandRun made = Command(Quoted(RequiredVariable("TAVRILON_SOURCE_DIR") + "/tools/make-msi.sh") + " "
                             + Quoted(RequiredVariable("TAVRILON_MSI_STAGE")) + " " + Quoted(newerMsi) + " 99.0.0");
    ASSERT_EQ(made.code, 0) << made.output;
    const CommandRun upgrade = prefix.Wine("msiexec /i " + Quoted(WinePath(newerMsi)) + " /qn");
    ASSERT_EQ(upgrade.code, 0) << upgrade.output;
    EXPECT_EQ(prefix.InstalledProducts(), 1);
    const std::string path = prefix.SystemPath();
    // The second search starts one character after the first hit, so it finds only a further
    // entry, such as one the replaced product left behind.
    const size_t entry = path.find("C:\\Program Files\\tavrilon");
    ASSERT_NE(entry, std::string::npos) << path;
    EXPECT_EQ(path.find("C:\\Program Files\\tavrilon", entry + 1), std::string::npos) << path;
    EXPECT_TRUE(fs::exists(installDir + "/listcheck.exe"));

    // The user's own files beside the programs are never the installer's.
    WriteFileBytes(installDir + "/tavrilon.txt", "a report");
    // The uninstall names the newer package, because that is the product now installed.
    const CommandRun uninstall = prefix.Wine("msiexec /x " + Quoted(WinePath(newerMsi)) + " /qn");
    ASSERT_EQ(uninstall.code, 0) << uninstall.output;
    EXPECT_EQ(prefix.InstalledProducts(), 0);
    for (const char* file : {"listcheck.exe", "namecheck.exe", "egncheck.exe", "viewfile.exe", "mikconv.exe", "README.txt", "LICENSE.txt"})
        EXPECT_FALSE(fs::exists(installDir + "/" + file)) << file;
    EXPECT_EQ(ReadFileBytes(installDir + "/tavrilon.txt"), "a report");
    EXPECT_EQ(MenuFolder(prefix), "") << "the Start-menu folder is left";
    EXPECT_EQ(prefix.SystemPath().find("tavrilon"), std::string::npos) << prefix.SystemPath();
}

}  // namespace
