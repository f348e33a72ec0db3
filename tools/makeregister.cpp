// makeregister - writes a sample land register for the demo and for trying the programs out:
//   makeregister <hostdir> [records] [seed] [drive]
// <hostdir> stands for the root of drive <drive> (R unless given): map it with
// TAVRILON_DRIVE_<drive>=<hostdir> and give the programs the three directories it prints.
#include "sample/sample_register.h"
#include "platform/platform.h"
#include "screen/screen.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: makeregister <hostdir> [records (default 10000)] [seed (default 1)] [drive letter (default R)]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) return Usage();
    const std::string hostDir = std::filesystem::absolute(argv[1]).lexically_normal().string();
    char* end = nullptr;
    const long long records = argc > 2 ? std::strtoll(argv[2], &end, 10) : 10000;
    if (argc > 2 && (*end != '\0' || records < 0)) return Usage();
    const unsigned long seed = argc > 3 ? std::strtoul(argv[3], &end, 10) : 1;
    if (argc > 3 && *end != '\0') return Usage();
    const char drive = argc > 4 ? static_cast<char>(std::toupper(static_cast<unsigned char>(argv[4][0]))) : 'R';
    if (drive < 'A' || drive > 'Z' || (argc > 4 && argv[4][1] != '\0' && argv[4][1] != ':')) return Usage();
    try {
        const SampleRegister reg = WriteSampleRegister(hostDir, records, static_cast<uint32_t>(seed), drive);
        std::printf("%llu records in %zu tables (%.1f MB) and %d land areas under %s\n",
                    static_cast<unsigned long long>(reg.records), reg.files.size(), reg.bytes / 1e6, reg.areaCount,
                    hostDir.c_str());
        std::printf("TAVRILON_DRIVE_%c=%s\n", drive, hostDir.c_str());
        std::printf("main directory    %s\nnotary directory  %s\narea directory    %s\n", reg.mainDir.c_str(),
                    reg.notaryDir.c_str(), reg.areaDir.c_str());
        for (const SamplePerson& p : reg.persons)
            std::printf("present  %s  %s %d records by EGN, %d by name\n", p.egn.c_str(), MikToUtf8(PadRight(p.name, 36)).c_str(),
                        p.egnHits, p.nameHits);
        std::printf("absent   %s\n", reg.absentEgn.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makeregister: %s\n", e.what());
        return 1;
    }
    return 0;
}
