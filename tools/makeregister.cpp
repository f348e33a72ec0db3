// makeregister - writes a sample land register for the demo and for trying the programs out:
//   makeregister <hostdir> [records] [seed] [drive]   (--help tells more)
// <hostdir> stands for the root of drive <drive> (R unless given): map it with
// TAVRILON_DRIVE_<drive>=<hostdir> and give the programs the three directories it prints.
#include "platform/command_line.h"
#include "sample/sample_register.h"
#include "platform/platform.h"
#include "screen/screen.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The defaults named here, 10000 records, seed 1 and drive R, are set again by hand in main, so a
// change there must be made in both usage texts too.
constexpr const char* Usage =
    "Usage: makeregister FOLDER [RECORDS [SEED [DRIVE]]]\n"
    "Writes a consistent sample land register of RECORDS records (default 10000) under FOLDER,\n"
    "which stands for the root of drive DRIVE (default R): run the programs with\n"
    "TAVRILON_DRIVE_R=FOLDER and give them the three directories it prints. The same SEED\n"
    "(default 1) gives the same bytes.\n";
constexpr const char* WindowsUsage =
    "Usage: makeregister FOLDER [RECORDS [SEED [DRIVE]]]\n"
    "Writes a consistent sample land register of RECORDS records (default 10000)\n"
    "under FOLDER, which stands for the root of drive DRIVE (default R): in the\n"
    "command prompt, the \"set\" line it prints maps the drive; give the programs the\n"
    "three directories it prints. The same SEED (default 1) gives the same bytes.\n";

// printf into a string: the lines go out through WriteOutput, which shows any name right.
template <class... Values>
std::string Format(const char* format, Values... values) {
    // snprintf cuts a longer text at 511 characters instead of overrunning the buffer. Callers
    // therefore append paths and names outside Format, where their length does not matter.
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // main reads args[0] without a check, so the lower bound of 1 must stay.
    const CommandLine line{"makeregister", Usage, 1, 4, "folder", WindowsUsage};
    const std::vector<std::string> args = TakeCommandLine(argc, argv, line);
    // The path is made absolute because it is printed in the drive assignment, which has to hold
    // from whatever folder the programs are later run in.
    const std::string hostDir = HostPathText(HostFsPath(AbsoluteHostPath(args[0])).lexically_normal());
    char* end = nullptr;
    const long long records = args.size() > 1 ? std::strtoll(args[1].c_str(), &end, 10) : 10000;
    // end is still null when no count was given, so the size test must come before *end. "5000"
    // leaves end on the closing zero and passes; "50k" leaves it on the k and is refused.
    if (args.size() > 1 && (*end != '\0' || records < 0)) RefuseArgument(line, "not a number of records: '" + args[1] + "'");
    const unsigned long seed = args.size() > 2 ? std::strtoul(args[2].c_str(), &end, 10) : 1;
    if (args.size() > 2 && *end != '\0') RefuseArgument(line, "not a seed: '" + args[2] + "'");
    // The cast to unsigned char keeps toupper defined for bytes above 127. An empty argument
    // yields '\0' here, which the range test below refuses.
    const char drive = args.size() > 3 ? static_cast<char>(std::toupper(static_cast<unsigned char>(args[3][0]))) : 'R';
    // Accepts "r", "R" and "r:", but not "RS" or "R:\". The message can read args[3] because the
    // default 'R' passes the test, so a refusal implies a fourth argument.
    if (drive < 'A' || drive > 'Z' || (args.size() > 3 && args[3].size() > 1 && args[3] != std::string(1, args[3][0]) + ":"))
        RefuseArgument(line, "not a drive letter: '" + args[3] + "'");
    try {
        const SampleRegister reg = WriteSampleRegister(hostDir, records, static_cast<uint32_t>(seed), drive);
        WriteOutput(Format("%llu records in %zu tables (%.1f MB) and %d land areas under ",
                           static_cast<unsigned long long>(reg.records), reg.files.size(), reg.bytes / 1e6,
                           reg.areaCount) + hostDir + "\n");
        WriteOutput(ShellAssignment(std::string("TAVRILON_DRIVE_") + drive, hostDir) + "\n");
        WriteOutput("main directory    " + reg.mainDir + "\nnotary directory  " + reg.notaryDir
                    + "\narea directory    " + reg.areaDir + "\n");
        // Names are padded while still in MIK, at one byte a character. After the conversion a
        // Cyrillic letter takes two bytes, and padding by bytes would break the columns.
        for (const SamplePerson& p : reg.persons)
            WriteOutput("present  " + p.egn + "  " + MikToUtf8(PadRight(p.name, 36))
                        + Format(" %d records by EGN, %d by name\n", p.egnHits, p.nameHits));
        WriteOutput("absent   " + reg.absentEgn + "\n");
    } catch (const std::exception& e) {
        WriteError(std::string("makeregister: ") + e.what() + "\n");
        EndProcess(1);
    }
    return 0;
}
