// Files on Windows: real drive letters and TAVRILON_DRIVE_X, c:\tavrilon.cfg in the profile
// folder, the 8.3 form on top of the file system's lookup, sharing with the register's own
// system, device names, and names in Cyrillic.
#include "platform/environment.h"
#include "platform/win_host.h"
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// For names that must resolve. The error starts at -1 so that a call which never sets it fails
// too. The check is an EXPECT because gtest's ASSERT cannot be used in a function that returns a
// value.
std::string Resolved(std::string_view dosName) {
    int error = -1;
    const std::string host = HostPath(dosName, &error);
    EXPECT_EQ(error, 0) << dosName;
    return ShownHostPath(host);
}

TEST(WindowsPaths, DrivesAreRealUnlessAVariableMapsThem) {
    TempWorld world;
    ScriptedConsole console;
    MakeDirs(world.Path("d/DATA"));
    EnvironmentVariable d("TAVRILON_DRIVE_D", world.Path("d"));
    // X.DBF does not exist: the last part of a name may be missing as long as its folder is there.
    EXPECT_EQ(Resolved("D:\\DATA\\X.DBF"), ShownHostPath(world.Path("d")) + "\\DATA\\X.DBF");
    // The file system finds names without regard to case; they stay as written.
    EXPECT_EQ(Resolved("d:/data/x.dbf"), ShownHostPath(world.Path("d")) + "\\data\\x.dbf");

    // The temporary folder's own drive, with no variable for it, is the drive itself.
    const std::string root = ShownHostPath(world.Root());
    // The next lines take root[0] for a drive letter, which holds only for a path such as C:\...,
    // not for one on a network share.
    ASSERT_EQ(root[1], ':');
    // The variable's name ends in the capital letter of the drive. Passing nullptr unsets it, so a
    // mapping on the tester's machine cannot interfere.
    EnvironmentVariable unmapped(std::string("TAVRILON_DRIVE_") + static_cast<char>(std::toupper(root[0])), nullptr);
    MakeDirs(world.Path("real"));
    EXPECT_EQ(Resolved(root + "\\real\\NEW.TXT"), root + "\\real\\NEW.TXT");

    int error = 0;
    // Here a folder on the way is missing, not just the file, and that is an error, unlike NEW.TXT
    // in an existing folder above.
    HostPath(root + "\\missing\\NEW.TXT", &error);
    EXPECT_EQ(error, DosPathNotFound);
}

TEST(WindowsPaths, TheConfigurationLivesInTheProfileFolderUnlessDriveCIsMapped) {
    TempWorld world;
    ScriptedConsole console;
    MakeDirs(world.Path("profile"));
    EnvironmentVariable profile("USERPROFILE", world.Path("profile"));
    {
        // The world maps C: to its home folder; the mapping is lifted only inside this block. The
        // check after the block relies on its being back.
        EnvironmentVariable c("TAVRILON_DRIVE_C", nullptr);
        EXPECT_EQ(Resolved("c:\\tavrilon.cfg"), ShownHostPath(world.Path("profile")) + "\\tavrilon.cfg");
        // A name without a drive letter finds the same file, and its capitals are kept as written.
        EXPECT_EQ(Resolved("\\TAVRILON.CFG"), ShownHostPath(world.Path("profile")) + "\\TAVRILON.CFG");
        // Everything else on C: is the real drive.
        EXPECT_EQ(Resolved("C:\\OTHER.CFG"), "C:\\OTHER.CFG");
    }
    // With C: mapped again, the profile folder no longer plays a part, although USERPROFILE still
    // points to it.
    EXPECT_EQ(Resolved("c:\\tavrilon.cfg"), ShownHostPath(world.Home()) + "\\tavrilon.cfg");
}

TEST(WindowsPaths, ALongerNameIsFoundUnderItsShortFormLast) {
    TempWorld world;
    ScriptedConsole console;
    MakeDirs(world.Work() + "/register_2023/main");
    WriteFileBytes(world.Work() + "/register_2023/main/fda_re04.dbf", "x");
    // REGISTER matches the first eight characters of register_2023, so that part takes the host's
    // name. MAIN and FDA_RE04.DBF are found as they are and stay as written.
    EXPECT_EQ(Resolved("REGISTER\\MAIN\\FDA_RE04.DBF"), "register_2023\\MAIN\\FDA_RE04.DBF");
    // A folder that is there under its own name wins over a longer one.
    MakeDirs(world.Work() + "/REGISTER");
    // The name now matches a folder directly, without regard to case, so the longer one is not
    // considered.
    EXPECT_EQ(Resolved("register\\x"), "register\\x");
}

TEST(WindowsPaths, SharesKeepServerAndShareAsWritten) {
    int error = -1;
    const std::string host = HostPath("\\\\server\\queue", &error);
    // No such server: the share is not there, as a missing directory.
    EXPECT_EQ(error, DosPathNotFound);
    // A failed resolution yields an empty path beside the error code.
    EXPECT_EQ(host, "");
}

TEST(WindowsFiles, CyrillicNamesAreOpened) {
    TempWorld world;
    ScriptedConsole console;
    // The DOS side takes names in MIK bytes, the test's own host helpers take UTF-8; M converts
    // from one to the other.
    const std::string name = M("отчет.txt");
    WriteFileBytes(world.Work() + "/отчет.txt", "abc");
    HostFile f;
    OpenHostFile(f, name, OpenMode::Read);
    char bytes[8] = {};
    // All 8 bytes are asked for and the file has 3, so a short count marks the end of the file.
    // The zeros left in the buffer end the string for the next check.
    EXPECT_EQ(ReadHostFileAt(f, 0, bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::string(bytes), "abc");
    CloseHostFile(f);
    // Created under the name as written, found again without regard to case.
    TextFile report;
    CreateText(report, M("СПРАВКА.txt"));
    CloseText(report);
    EXPECT_TRUE(HostFileExists(world.Work() + "/СПРАВКА.txt"));
    // Asks by the DOS name in another case, where the line before asked by the host name as
    // created.
    EXPECT_TRUE(FileExists(M("справка.TXT")));
}

TEST(WindowsFiles, TablesAreSharedWithTheRegistersOwnSystem) {
    TempWorld world;
    ScriptedConsole console;
    WriteFileBytes(world.Work() + "/TABLE.DBF", "0123456789");
    // The register's system holds the table open for reading and writing, sharing both.
    const HANDLE other = CreateFileW(WideOf(world.Work() + "/TABLE.DBF").c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    HostFile f;
    int error = -1;
    // Windows checks sharing in both directions: this open must itself allow others to write, or
    // it would fail against the handle that already has write access.
    OpenHostFile(f, "TABLE.DBF", OpenMode::Read, &error);
    EXPECT_EQ(error, 0);
    char bytes[3] = {};
    // Each digit equals its own offset, so two bytes from offset 4 are "45". The third byte of the
    // buffer stays zero and ends the string.
    EXPECT_EQ(ReadHostFileAt(f, 4, bytes, 2), 2u);
    EXPECT_EQ(std::string(bytes), "45");
    CloseHostFile(f);
    CloseHandle(other);
}

TEST(WindowsFiles, ASharingViolationIsAccessDenied) {
    TempWorld world;
    ScriptedConsole console;
    WriteFileBytes(world.Work() + "/LOCKED.DBF", "x");
    // A share mode of 0 lets no one else open the file until this handle is closed.
    const HANDLE other = CreateFileW(WideOf(world.Work() + "/LOCKED.DBF").c_str(), GENERIC_READ, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // Creating over the held file has to fail in the same way as reading it.
    for (OpenMode mode : {OpenMode::Read, OpenMode::Create}) {
        HostFile f;
        int error = 0;
        OpenHostFile(f, "LOCKED.DBF", mode, &error);
        EXPECT_EQ(error, DosAccessDenied);
    }
    CloseHandle(other);
    // Held across the run, which ends inside the open: closed after it, so the world can go.
    const HANDLE again = CreateFileW(L"LOCKED.DBF", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    // Without an error pointer a failed open ends the program, with the DOS code as its exit code.
    // RunInProcess catches that end and returns it, so the test goes on.
    const ProgramEnded ended = RunInProcess([] {
        HostFile f;
        OpenHostFile(f, "LOCKED.DBF", OpenMode::Read);
    });
    CloseHandle(again);
    EXPECT_EQ(ended.exitCode, DosAccessDenied);
}

TEST(WindowsFiles, DevicesAndDirectoriesAreNoFiles) {
    TempWorld world;
    ScriptedConsole console;
    MakeDirs(world.Work() + "/tavrilon.txt");
    // The folder exists so that C:\DATA\NUL.DBF is refused for its device name; without it the
    // answer could be a path not found.
    MakeDirs(world.Home() + "/DATA");
    // A device is known by its name before the extension, in either case and in any folder. The
    // two tavrilon.txt cases meet the directory made above instead.
    const struct {
        const char* name;
        OpenMode mode;
    } cases[] = {
        {"NUL", OpenMode::Read},         {"con", OpenMode::Read}, {"PRN.TXT", OpenMode::Create},
        {"AUX", OpenMode::Read},         {"COM1", OpenMode::Read}, {"lpt1.dbf", OpenMode::Read},
        {"C:\\DATA\\NUL.DBF", OpenMode::Read}, {"tavrilon.txt", OpenMode::Create}, {"tavrilon.txt", OpenMode::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFile f;
        int error = 0;
        OpenHostFile(f, c.name, c.mode, &error);
        EXPECT_EQ(error, DosAccessDenied);
    }
    EXPECT_TRUE(IsDeviceName(L"LPT9.TXT"));
    // The numbered devices have a single digit, and a name that merely begins like a device, such
    // as CONFIG or NULL, is an ordinary file.
    EXPECT_FALSE(IsDeviceName(L"LPT10"));
    EXPECT_FALSE(IsDeviceName(L"CONFIG"));
    EXPECT_FALSE(IsDeviceName(L"NULL.DBF"));
}

TEST(WindowsFiles, PathListsItsFoldersWithSemicolons) {
    TempWorld world;
    ScriptedConsole console;
    MakeDirs(world.Path("a"));
    MakeDirs(world.Path("b"));
    WriteFileBytes(world.Path("b/NOTES.TXT"), "x");
    // The first folder is empty, so the search has to go on past the semicolon to the second.
    EnvironmentVariable path("PATH", ShownHostPath(world.Path("a")) + ";" + ShownHostPath(world.Path("b")));
    std::string found;
    ASSERT_TRUE(FindOnPath("notes.txt", found));
    // The name found can be resolved like any other DOS name, and it ends in the spelling asked
    // for, not in the NOTES.TXT on disk.
    EXPECT_EQ(Resolved(found), ShownHostPath(world.Path("b")) + "\\notes.txt");
}

// Files in a folder by their Windows names, hidden ones included.
std::vector<std::string> Entries(const std::string& folder) {
    // The order of directory_iterator is unspecified; the names are sorted so that lists can be
    // compared.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(HostFsPath(folder))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowsSwapFile, ASecondViewerPagesThroughAFileOfItsOwn) {
    TempWorld world;
    ScriptedConsole console;
    SwapFile first, second;
    int error = -1;
    CreateSwapFile(first, "BROWSER.SWP", &error);
    ASSERT_EQ(error, 0);
    EXPECT_TRUE(first.named);
    // Share mode 0 is the lock: no one else opens the first viewer's file.
    EXPECT_EQ(CreateFileW(WideOf(world.Work() + "/BROWSER.SWP").c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // The name is held by the first viewer. This is no error for the second: it gets a file
    // without a usable name, marked by named being false and an empty host path.
    CreateSwapFile(second, "BROWSER.SWP", &error);
    ASSERT_EQ(error, 0);
    EXPECT_FALSE(second.named);
    EXPECT_EQ(second.file.hostPath, "");
    // Each pages its own bytes.
    WriteHostFileAt(first.file, 0, "first", 5, &error);
    EXPECT_EQ(error, 0);
    WriteHostFileAt(second.file, 0, "other", 5, &error);
    EXPECT_EQ(error, 0);
    char bytes[6] = {};
    // Both wrote 5 bytes at offset 0, so reading "first" here shows that the second write went to
    // another file.
    EXPECT_EQ(ReadHostFileAt(first.file, 0, bytes, 5, &error), 5u);
    EXPECT_EQ(std::string(bytes), "first");
    EXPECT_EQ(Entries(world.Work()).size(), 2u);   // BROWSER.SWP and the hidden one
    // The second is closed first, to show that erasing it takes away only its own file and leaves
    // BROWSER.SWP to the first.
    EXPECT_EQ(CloseSwapFile(second, true), 0);
    EXPECT_EQ(Entries(world.Work()), std::vector<std::string>{"BROWSER.SWP"});
    EXPECT_EQ(CloseSwapFile(first, true), 0);
    EXPECT_TRUE(Entries(world.Work()).empty());
}

TEST(WindowsSwapFile, ALeftOverSwapFileIsMadeAnewAndKeptWhenAsked) {
    TempWorld world;
    ScriptedConsole console;
    WriteFileBytes(world.Work() + "/BROWSER.SWP", "an earlier viewer's lines");
    SwapFile s;
    int error = -1;
    CreateSwapFile(s, "browser.swp", &error);
    ASSERT_EQ(error, 0);
    EXPECT_TRUE(s.named);
    // The earlier bytes are gone, so a viewer never pages in lines of another run. The lower-case
    // name found the old file.
    EXPECT_EQ(OpenFileSize(s.file), 0);
    // The flag says whether to erase the file on closing; with false it stays on disk.
    EXPECT_EQ(CloseSwapFile(s, false), 0);
    EXPECT_TRUE(HostFileExists(world.Work() + "/BROWSER.SWP"));
}

TEST(WindowsSwapFile, TheExitStepsEraseItUnlessItIsKept) {
    // The erasing round comes first, since nothing in the loop takes back a request to keep the
    // files.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "erased");
        TempWorld world;
        ScriptedConsole console;
        SwapFile s;
        int error = -1;
        CreateSwapFile(s, "BROWSER.SWP", &error);
        ASSERT_EQ(error, 0);
        if (keep) KeepSwapFilesAtExit();
        const ProgramEnded ended = RunInProcess([] { ExitProgram(0); });
        EXPECT_EQ(ended.exitCode, 0);
        CloseSwapFile(s, false);   // the process's end closes it
        // The close above was told not to erase, so when the file is gone, the exit steps removed
        // it.
        EXPECT_EQ(HostFileExists(world.Work() + "/BROWSER.SWP"), keep);
    }
}

TEST(WindowsSwapFile, ADirectoryUnderTheNameIsAccessDenied) {
    TempWorld world;
    ScriptedConsole console;
    MakeDirs(world.Work() + "/BROWSER.SWP");
    SwapFile s;
    int error = 0;
    // Only a file in use leads to the nameless second file; a directory under the name is reported
    // as an error.
    CreateSwapFile(s, "BROWSER.SWP", &error);
    EXPECT_EQ(error, DosAccessDenied);
}

// On Windows "lpt1.prn", wherever it lies, is the device LPT1: the tests print to another name.
TEST(WindowsPrinter, AFileIsMadeAtTheFirstWriteAndAddedTo) {
    TempWorld world;
    ScriptedConsole console;
    EnvironmentVariable printer("TAVRILON_LPT1", ShownHostPath(world.Path("printer.prn")));
    // The variable is set before this call, and starting alone does not create the file.
    StartPrinter();
    EXPECT_FALSE(HostFileExists(world.Path("printer.prn")));   // a run that prints nothing leaves nothing
    EXPECT_TRUE(PrinterWrite("first\r\n"));
    ClosePrinter();
    // Writing after a close opens the printer again without another StartPrinter, and adds to the
    // file instead of starting it over.
    EXPECT_TRUE(PrinterWrite("second\r\n"));
    ClosePrinter();
    EXPECT_EQ(ReadFileBytes(world.Path("printer.prn")), "first\r\nsecond\r\n");
}

TEST(WindowsPrinter, APrinterThatCannotBeOpenedFailsEveryWrite) {
    TempWorld world;
    ScriptedConsole console;
    EnvironmentVariable printer("TAVRILON_LPT1", ShownHostPath(world.Path("no/such/folder/printer.prn")));
    StartPrinter();
    EXPECT_FALSE(PrinterWrite("x"));
    // The second write fails like the first: a failed open neither ends the program nor passes
    // later output off as printed.
    EXPECT_FALSE(PrinterWrite("y"));
    ClosePrinter();
}

TEST(WindowsPrinter, ACommandGetsEachPrintJobThroughCmd) {
    TempWorld world;
    ScriptedConsole console;
    const std::string out = ShownHostPath(world.Path("printed.txt"));
    // The leading '|' marks a command instead of a file. The program and its argument are quoted
    // because either path may hold blanks. The program has to lie beside the test's own; it adds
    // its input to the file named.
    EnvironmentVariable printer("TAVRILON_LPT1", "|\"" + ProgramDirectory() + "\\appendinput.exe\" \"" + out + "\"");
    StartPrinter();
    EXPECT_TRUE(PrinterWrite("page one\r\n"));
    EndPrintJob();   // the command ends: its job is handed over
    EXPECT_EQ(ReadFileBytes(world.Path("printed.txt")), "page one\r\n");
    // The first command has ended, so this write starts it anew for a second job.
    EXPECT_TRUE(PrinterWrite("page two\r\n"));
    EndPrintJob();
    EXPECT_EQ(ReadFileBytes(world.Path("printed.txt")), "page one\r\npage two\r\n");
}

// The line before the run-time error names the file, its Windows path and the system's reason.
TEST(WindowsFiles, AFailureIsExplainedWithTheWindowsPathAndReason) {
    TempWorld world;
    ScriptedConsole console;
    // With the folder in place only the table is missing, which gives DosFileNotFound; the
    // Cyrillic case lacks a folder and gives DosPathNotFound.
    MakeDirs(world.Home() + "/REG");
    MakeDirs(world.Home() + "/Регистър");
    WriteFileBytes(world.Work() + "/LOCKED.DBF", "x");
    const HANDLE other = CreateFileW(WideOf(world.Work() + "/LOCKED.DBF").c_str(), GENERIC_READ, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // The explanation is a piece to be found in the whole line, not all of it, because the
    // system's reason depends on the language of Windows.
    const struct {
        const char* name;
        std::string dosName;
        int code;
        std::string explanation;
    } cases[] = {
        {"a missing table", "C:\\REG\\FDA_RE04.DBF", DosFileNotFound,
         "cannot open C:\\REG\\FDA_RE04.DBF (" + ShownHostPath(world.Home()) + "\\REG\\FDA_RE04.DBF): "},
        // Resolution stops below a Cyrillic folder that is there: the path goes on as written.
        {"a folder missing in a Cyrillic one", M("C:\\Регистър\\Липсва\\FDA_RE04.DBF"), DosPathNotFound,
         "(" + ShownHostPath(world.Home()) + "\\Регистър\\Липсва\\FDA_RE04.DBF): " + WindowsReason(ERROR_FILE_NOT_FOUND)},
        {"a table held without sharing", "LOCKED.DBF", DosAccessDenied, "cannot open LOCKED.DBF ("},
        {"a device", "NUL.DBF", DosAccessDenied, ") is a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The open gets no error pointer, so it ends the program; the line it would have shown
        // comes back as the explanation.
        const ProgramEnded ended = RunInProcess([&] {
            HostFile f;
            OpenHostFile(f, c.dosName, OpenMode::Read);
        });
        EXPECT_EQ(ended.exitCode, c.code);
        EXPECT_NE(ended.explanation.find(c.explanation), std::string::npos) << ended.explanation;
    }
    // The handle does not share deletion, so the file could not be removed with the world while it
    // is open.
    CloseHandle(other);
}

TEST(WindowsFiles, ErrorsBecomeDosCodes) {
    // Several Windows errors fall together into one DOS code: a sharing violation, a lock and a
    // write-protected disk all become DosAccessDenied. The tests above that expect this code for a
    // held file rest on this mapping.
    const struct {
        DWORD error;
        int dos;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, DosFileNotFound},   {ERROR_PATH_NOT_FOUND, DosPathNotFound},
        {ERROR_BAD_NETPATH, DosPathNotFound},      {ERROR_INVALID_DRIVE, DosPathNotFound},
        {ERROR_TOO_MANY_OPEN_FILES, DosTooManyFiles}, {ERROR_ACCESS_DENIED, DosAccessDenied},
        {ERROR_SHARING_VIOLATION, DosAccessDenied}, {ERROR_LOCK_VIOLATION, DosAccessDenied},
        {ERROR_WRITE_PROTECT, DosAccessDenied},
    };
    for (const auto& c : cases) EXPECT_EQ(DosErrorFromWindows(c.error), c.dos) << c.error;
}

}  // namespace
