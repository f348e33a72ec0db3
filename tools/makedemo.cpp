// makedemo: lays out the demo of `make demo` under one folder, never touching the user's own
// files: a sample register (made once, reused after), a home folder that stands for drive C:
// with the configuration pointing at the register, and a Social Care list of persons that are
// in the register and some that are not.
//   makedemo <demo folder>
#include "platform/command_line.h"
#include "platform/platform.h"
#include "sample/sample_register.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "Usage: makedemo FOLDER\n"
    "Lays out the demo of `make demo` under FOLDER: a sample register (made once, reused\n"
    "after), a home folder for drive C: whose configuration points at it, and a Social Care\n"
    "list. Nothing outside FOLDER is touched.\n";
constexpr const char* WindowsUsage =
    "Usage: makedemo FOLDER\n"
    "Lays out the demo that demo.bat runs under FOLDER: a sample register (made\n"
    "once, reused after), a home folder for drive C: whose configuration points at\n"
    "it, and a Social Care list. Nothing outside FOLDER is touched.\n";

constexpr int64_t DemoRecords = 20000;
constexpr uint32_t DemoSeed = 7;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + HostPathText(path));
}

std::string PadTo(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// EGN in columns 1-10, the name in 11-60, as the social-care service sends the list.
std::string SocialCareList(const SampleRegister& reg) {
    std::string list;
    for (size_t i = 0; i < reg.persons.size() && i < 3; ++i)
        list += reg.persons[i].egn + PadTo(reg.persons[i].name, 50) + "\r\n";
    list += reg.absentEgn + PadTo(MIK("Иван Петров"), 50) + "\r\n";
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = TakeCommandLine(argc, argv, {"makedemo", Usage, 1, 1, "folder", WindowsUsage});
    try {
        const fs::path demo = HostFsPath(AbsoluteHostPath(args[0]));
        const fs::path registerDir = demo / "register";
        SampleRegister reg;
        if (!LoadSampleRegister(HostPathText(registerDir), reg))
            reg = WriteSampleRegister(HostPathText(registerDir), DemoRecords, DemoSeed, 'R');
        WriteBytes(demo / "home" / "tavrilon.cfg",
                   reg.mainDir + "\r\n" + reg.notaryDir + "\r\n" + reg.areaDir + "\r\n");
        WriteBytes(registerDir / "MAIN" / "SOC.txt", SocialCareList(reg));
        fs::create_directories(demo / "run");
    } catch (const std::exception& e) {
        WriteError(std::string("makedemo: ") + e.what() + "\n");
        EndProcess(1);
    }
    return 0;
}
