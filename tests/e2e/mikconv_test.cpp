// mikconv run as a user runs it: what it leaves in the folder (OUT, and nothing else), what it
// writes on standard output and standard error, and its exit code, for conversions, failures
// and wrong command lines. End to end: listcheck on a list that mikconv made of a UTF-8 CSV
// writes the report and protocol it writes for the same persons typed as a MIK list.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/register_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;   // name in the work folder -> bytes

// What one run of mikconv left behind apart from files in the work folder. RunMikconv fills it
// after the process has ended, and the tests compare the three parts separately.
struct Ended {
    int code = -1;
    std::string out, err;
};

// mikconv in the work folder of `world`, its standard input from `input` and its standard
// output and error into files beside the work folder, so that each stream is read apart.
Ended RunMikconv(const TempWorld& world, const std::vector<std::string>& args, const std::string& input = "") {
    // Written even when `input` is empty: the shell opens $TEST_IN before it starts mikconv, and a
    // missing file would end the run there. Like the two output files it lies outside the work
    // folder, so FilesIn does not count it.
    WriteFileBytes(world.Path("stdin.bin"), input);
    PtyOptions options = ProgramIn(world, "mikconv");
    // The shell takes the program's path as $0 and the arguments as "$@", so a name with spaces or
    // an empty argument arrives unchanged. `exec` puts mikconv in the shell's place, which makes
    // the exit code its own. The path is copied here because options.program becomes /bin/sh two
    // lines below.
    options.args = {"-c", "exec \"$0\" \"$@\" <\"$TEST_IN\" >\"$TEST_OUT\" 2>\"$TEST_ERR\"", options.program};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.program = "/bin/sh";
    options.env = {{"TEST_IN", world.Path("stdin.bin")}, {"TEST_OUT", world.Path("stdout.bin")},
                   {"TEST_ERR", world.Path("stderr.bin")}};
    PtySession session(options);
    const ExitStatus status = session.WaitForExit();
    // EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns one. The caller still gets the streams to compare.
    EXPECT_TRUE(status.exited) << status.Describe();
    return {status.code, ReadFileBytes(world.Path("stdout.bin")), ReadFileBytes(world.Path("stderr.bin"))};
}

// Every file under the work folder, by its name there.
Files FilesIn(const TempWorld& world) {
    Files files;
    // The walk is recursive and keeps only regular files, so a leftover in a subfolder appears as
    // "closed/SOC.txt", while an empty subfolder does not appear at all.
    for (const auto& entry : fs::recursive_directory_iterator(world.Work()))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), world.Work()).string()] = ReadFileBytes(entry.path().string());
    return files;
}

// Puts the real work folder in place of each {work}. The table of cases is built once, but every
// case runs in a TempWorld of its own, so the path is known only after the run is set up. The 6 is
// the length of "{work}".
std::string WithWork(std::string text, const TempWorld& world) {
    for (size_t at; (at = text.find("{work}")) != std::string::npos;) text.replace(at, 6, world.Work());
    return text;
}

const std::string Csv = "\xEF\xBB\xBFИме;ЕГН;Бележка\n"
                        "\"Петрова, Мария\";7001011234;\n"
                        "\"Иван \"\"Ваньо\"\"\";142011234;нов\n"
                        ";;\n"
                        "Няма Такъв;1111111111;\n";
// Five CSV lines give three list lines: the header and the ";;" row give none. The EGN comes first
// although the CSV has it second, 142011234 is padded to 0142011234, and each doubled quote
// becomes a single one.
const std::string CsvList =
    ListLine("7001011234", "Петрова, Мария") + ListLine("0142011234", "Иван \"Ваньо\"") + ListLine("1111111111", "Няма Такъв");
// The name takes 13 columns and the spaces 3, so the first box character stands in column 17, the
// one the Windows-1251 failure has to name.
const std::string Report = M("ПЕТРОВА МАРИЯ   ╔═╗ 7001011234 преписка F001") + "\r\n";
// Unlike anything mikconv makes from the inputs here, so a kept list and a replaced one cannot be
// confused.
const std::string OldList = "1111111111OLD\r\n";

// The table fills these fields by position, so a new field belongs at the end, with a default, or
// every row has to change.
struct Case {
    const char* name;
    Files before;               // the work folder before the run
    std::vector<std::string> args;
    std::string input;          // standard input
    int code;
    Files written;              // what the work folder holds afterwards besides `before`
    std::string out, err;       // {work} stands for the work folder's host path
};

// The form of a wrong command line, which goes with exit code 2. Failures over a file or a
// character end with 1 and lack the hint about --help.
std::string Refused(const std::string& what) { return "mikconv: " + what + " (see 'mikconv --help')\n"; }

const std::vector<Case>& Cases() {
    // Rows with empty `written` expect the work folder exactly as it was. Some wrong command lines
    // name a list.csv that does not exist and still expect 2, not 1: the arguments are judged
    // before a file is opened. Columns count from 1: in "7001011234;Müller" the EGN takes 10, the
    // semicolon is 11, "M" is 12 and "ü" is 13.
    static const std::vector<Case> cases{
        {"a spreadsheet export made a list, with a note", {{"list.csv", Csv}}, {"--list", "list.csv", "SOC.txt"}, "", 0,
         {{"SOC.txt", CsvList}}, "",
         "mikconv: list.csv, line 3: EGN 142011234 has 9 digits: padded with zeros to 0142011234\n"},
        {"an old list replaced", {{"list.csv", Csv}, {"SOC.txt", OldList}}, {"--list", "list.csv", "SOC.txt"}, "", 0,
         {{"SOC.txt", CsvList}}, "", "mikconv: list.csv, line 3: EGN 142011234 has 9 digits: padded with zeros to 0142011234\n"},
        {"a CP866 text to MIK, the option's value after '='", {{"dos.txt", "\x8F\xA5\xE2\xE0\xAE\xA2\n"}},
         {"--to-mik", "--from=cp866", "dos.txt", "mik.txt"}, "", 0, {{"mik.txt", M("Петров") + "\r\n"}}, "", ""},
        {"a report to Windows-1251 fails at its box line", {{"tavrilon.txt", Report}},
         {"--from-mik", "--to", "cp1251", "tavrilon.txt", "report.txt"}, "", 1, {}, "",
         "mikconv: cannot convert tavrilon.txt ({work}/tavrilon.txt): line 1, column 17: '╔' (U+2554) is not in "
         "Windows-1251\n"},
        {"a report to UTF-8 on standard output", {{"tavrilon.txt", Report}}, {"--from-mik", "tavrilon.txt", "-"}, "", 0,
         {}, "ПЕТРОВА МАРИЯ   ╔═╗ 7001011234 преписка F001\r\n", ""},
        {"standard input to a file", {}, {"--to-mik", "-", "mik.txt"}, "ЕГН\r\nИме", 0,
         {{"mik.txt", M("ЕГН") + "\r\n" + M("Име") + "\r\n"}}, "", ""},
        {"standard input to standard output", {}, {"--list", "-", "-"}, "EGN,Name\n7001011234,Петрова\n", 0, {},
         ListLine("7001011234", "Петрова"), ""},
        {"a character outside MIK leaves the old list and nothing else",
         {{"list.csv", "ЕГН;Име\n7001011234;Müller\n"}, {"SOC.txt", OldList}}, {"--list", "list.csv", "SOC.txt"}, "", 1, {},
         "", "mikconv: cannot convert list.csv ({work}/list.csv): line 2, column 13: 'ü' (U+00FC) is not in MIK\n"},
        {"a missing IN", {}, {"--list", "missing.csv", "SOC.txt"}, "", 1, {}, "",
         "mikconv: cannot open missing.csv ({work}/missing.csv): No such file or directory\n"},
        {"an OUT folder that is not there", {{"list.csv", Csv}}, {"--list", "list.csv", "missing/SOC.txt"}, "", 1, {}, "",
         "mikconv: cannot create missing/SOC.txt ({work}/missing/SOC.txt): No such file or directory\n"},
        {"IN equal to OUT", {{"SOC.txt", OldList}}, {"--to-mik", "SOC.txt", "SOC.txt"}, "", 2, {}, "",
         Refused("IN and OUT are the same file: 'SOC.txt'")},
        {"IN equal to OUT by another name", {{"SOC.txt", OldList}}, {"--to-mik", "SOC.txt", "./SOC.txt"}, "", 2, {}, "",
         Refused("IN and OUT are the same file: 'SOC.txt'")},
        {"no mode", {{"list.csv", Csv}}, {"list.csv", "SOC.txt"}, "", 2, {}, "",
         Refused("missing --to-mik, --from-mik or --list")},
        {"two modes", {{"list.csv", Csv}}, {"--list", "--to-mik", "list.csv", "SOC.txt"}, "", 2, {}, "",
         Refused("only one of --to-mik, --from-mik and --list")},
        {"--from with --from-mik", {{"list.csv", Csv}}, {"--from-mik", "--from", "utf-8", "list.csv", "x.txt"}, "", 2, {},
         "", Refused("--from goes with --to-mik and --list: --from-mik reads MIK")},
        {"--to with --list", {{"list.csv", Csv}}, {"--list", "--to", "cp1251", "list.csv", "SOC.txt"}, "", 2, {}, "",
         Refused("--to goes with --from-mik: the others write MIK")},
        {"an encoding it does not know", {{"list.csv", Csv}}, {"--list", "--from", "latin1", "list.csv", "SOC.txt"}, "", 2,
         {}, "", Refused("unknown encoding 'latin1' for --from (utf-8, cp1251, cp866 or utf-16)")},
        {"an encoding --to does not write", {{"r.txt", Report}}, {"--from-mik", "--to=cp866", "r.txt", "x.txt"}, "", 2, {},
         "", Refused("unknown encoding 'cp866' for --to (utf-8 or cp1251)")},
        {"--from without its value", {}, {"--list", "list.csv", "SOC.txt", "--from"}, "", 2, {}, "",
         Refused("option '--from' needs a value")},
        {"a value given to a switch", {}, {"--list=yes", "list.csv", "SOC.txt"}, "", 2, {}, "",
         Refused("option '--list' takes no value")},
        {"one file name only", {{"list.csv", Csv}}, {"--list", "list.csv"}, "", 2, {}, "", Refused("missing file name")},
    };
    return cases;
}

TEST(MikconvE2E, ConversionsFailuresAndCommandLines) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempWorld world;
        for (const auto& [name, bytes] : c.before) WriteFileBytes(world.Work() + "/" + name, bytes);
        const Ended ended = RunMikconv(world, c.args, c.input);
        EXPECT_EQ(ended.code, c.code);
        EXPECT_EQ(ended.out, c.out);
        EXPECT_EQ(ended.err, WithWork(c.err, world));
        // Starts from `before` and lays `written` over it, so a name in both means replaced. For
        // the old list, SOC.txt changes from OldList to CsvList and list.csv stays. Comparing
        // whole maps also catches a temporary file left beside OUT.
        Files after = c.before;
        for (const auto& [name, bytes] : c.written) after[name] = bytes;
        EXPECT_EQ(FilesIn(world), after) << "OUT written whole or not at all, and nothing beside it";
    }
}

TEST(MikconvE2E, AFolderNoOneMayWriteIntoIsNamedAndKeptEmpty) {
    TempWorld world;
    WriteFileBytes(world.Work() + "/list.csv", Csv);
    UnwritableFolder closed(world.Work() + "/closed");
    // ASSERT, because in a folder that can still be written the conversion would succeed and the
    // checks below would mean nothing.
    ASSERT_TRUE(closed.Works());
    const Ended ended = RunMikconv(world, {"--list", "list.csv", "closed/SOC.txt"});
    EXPECT_EQ(ended.code, 1);
    // Root is stopped by the folder's immutable flag, anyone else by its permissions.
    const std::string reason = std::strerror(geteuid() == 0 ? EPERM : EACCES);
    EXPECT_EQ(ended.err, WithWork("mikconv: cannot create closed/SOC.txt ({work}/closed/SOC.txt): " + reason + "\n", world));
    // The outer parentheses are needed: braces do not shield the comma from the preprocessor,
    // which would see a third macro argument.
    EXPECT_EQ(FilesIn(world), (Files{{"list.csv", Csv}}));
}

TEST(MikconvE2E, ListCheckOnAListMadeFromAUtf8CsvWritesWhatTheTypedListGives) {
    const std::string typed = ListLine("7001011234", "ПЕТРОВА МАРИЯ") + ListLine("0142011234", "ДИМИТРОВ ДИМИТЪР") +
                              ListLine("1111111111", "НЯМА ТАКЪВ");
    // The same three persons as in `typed`, with name and EGN in the other order and the second
    // EGN without its leading zero. mikconv has to restore it, or listcheck would look for a
    // different number.
    const std::string csv = "Име,ЕГН\n\"ПЕТРОВА МАРИЯ\",7001011234\n\"ДИМИТРОВ ДИМИТЪР\",142011234\nНЯМА ТАКЪВ,1111111111\n";
    struct Outcome {
        std::string report, protocol;
    };
    // listcheck on the small register with one more person, born in 2001, whose EGN begins with 0.
    const auto runListCheck = [](const TempWorld& world) -> Outcome {
        SmallRegister reg;
        // Month 42 is February with 40 added, the EGN's mark for births from 2000 on. The person
        // is added to the main table only, so the report expects just a MainHit for F004.
        reg.main.push_back(Row({"F004", "A", "ДИМИТРОВ ДИМИТЪР", "0142011234"}));
        // The callers have put SOC.txt into REG/MAIN before this, so writing the register must
        // leave that file alone.
        reg.Write(world);
        PtySession session(ProgramIn(world, "listcheck"));
        EXPECT_TRUE(session.WaitForTextAt(16, 10, "  Въведете файла от Социални грижи C:\\REG\\MAIN\\SOC.txt")) << session.Dump();
        // Enter accepts the list's name as the prompt offers it, and the second Enter does the
        // same for the protocol.
        session.TypeKeys("<Enter>");
        EXPECT_TRUE(session.WaitForTextAt(17, 10, "  Въведете файла с протокол")) << session.Dump();
        session.TypeKeys("<Enter>");
        // The report's name on the bottom row shows that the check is over and the viewer is open.
        // Esc sent earlier could reach another screen.
        EXPECT_TRUE(session.WaitForTextAt(25, 3, "TAVRILON.TXT", 20000)) << session.Dump();
        session.TypeKeys("<Esc>");
        ExpectEndedAndRestored(session, 0);
        // Read only after the program has ended, when both files are complete.
        return {ReadFileBytes(world.Path("work/tavrilon.txt")), ReadFileBytes(world.Path("home/REG/MAIN/prot_soc.txt"))};
    };

    TempWorld typedWorld;
    WriteFileBytes(typedWorld.Path("home/REG/MAIN/SOC.txt"), typed);
    const Outcome fromTyped = runListCheck(typedWorld);

    TempWorld csvWorld;
    WriteFileBytes(csvWorld.Work() + "/spisak.csv", csv);
    // mikconv does not create a missing folder for OUT, and the register that would bring this one
    // is written later, in runListCheck.
    MakeDirs(csvWorld.Path("home/REG/MAIN"));
    const Ended made = RunMikconv(csvWorld, {"--list", "spisak.csv", csvWorld.Path("home/REG/MAIN/SOC.txt")});
    // Without a list there is nothing for listcheck to compare, so the test stops here and shows
    // mikconv's own message.
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.err, "mikconv: spisak.csv, line 3: EGN 142011234 has 9 digits: padded with zeros to 0142011234\n");
    // Leaves the work folder as in the typed world, so the list is the only thing that may differ
    // between the two runs.
    fs::remove(csvWorld.Work() + "/spisak.csv");
    const Outcome fromCsv = runListCheck(csvWorld);

    // Equality alone would also hold if both runs were wrong in the same way, so the typed run is
    // then checked against the register's contents.
    EXPECT_EQ(fromCsv.protocol, fromTyped.protocol);
    EXPECT_EQ(fromCsv.report, fromTyped.report);
    // And both are what the register holds for them: two found, one not.
    EXPECT_EQ(fromTyped.protocol, FirstPersonLine() + "0142011234" + M("ДИМИТРОВ ДИМИТЪР") + "\r\n" + "1111111111" +
                                      PadRight(M("НЯМА ТАКЪВ"), 50) + M("липсват данни") + "\r\n");
    // The report holds only the two persons found; the third appears in the protocol alone, marked
    // as having no data.
    EXPECT_EQ(fromTyped.report, FirstPersonHits() + MainHit("ДИМИТРОВ ДИМИТЪР", "0142011234", "F004"));
}

}  // namespace
