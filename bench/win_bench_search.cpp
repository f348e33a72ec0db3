// win_bench_search - the Windows build's search per person over a register that the Linux
// benchmarks made (`make bench` runs it under wine over their 1,000,000-record register), against
// a sequential ReadFile of the same files in 128 KiB blocks. Google Benchmark has no Windows build
// here, so the rounds are timed by the program itself: every round reads the files raw and then
// searches one absent EGN, and the median of the rounds' ratios is printed (a ratio, never a
// pass or fail). Also printed, for comparison: a raw read of the same files with every block read
// at an explicit offset (OVERLAPPED), as the reader did before it read in order.
//
//     win_bench_search REGISTER-FOLDER [ROUNDS]
#include "check/check.h"
#include "platform/environment.h"
#include "sample/sample_register.h"
#include "scripted/scripted_console.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD RawReadBlock = 128 * 1024;
constexpr int DefaultRounds = 7;

template <class F>
double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every file read from start to end; `atOffsets` gives every read its offset in an OVERLAPPED
// record, else ReadFile goes on from where the last one ended.
void RawRead(const std::vector<std::string>& files, bool atOffsets) {
    alignas(4096) static char buffer[RawReadBlock];
    for (const std::string& f : files) {
        const HANDLE h = CreateFileA(f.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + f);
        uint64_t position = 0;
        for (;;) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
            DWORD got = 0;
            const BOOL read = ReadFile(h, buffer, RawReadBlock, &got, atOffsets ? &at : nullptr);
            if ((!read && GetLastError() != ERROR_HANDLE_EOF) || (!read && !atOffsets)) {
                CloseHandle(h);
                throw std::runtime_error("cannot read " + f);
            }
            if (!read || got == 0) break;
            position += got;
        }
        CloseHandle(h);
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A current directory of its own for the report, drive R: mapped to the register and C: to that
// directory, as the Linux benchmarks run the search.
std::filesystem::path EnterWorkFolder(const std::string& registerFolder) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("tavrilon-bench-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(work);
    fs::current_path(work);
    SetHostVariable("TAVRILON_DRIVE_R", registerFolder);
    SetHostVariable("TAVRILON_DRIVE_C", work.string());
    return work;
}

int Run(const std::string& registerFolder, int rounds) {
    SampleRegister reg;
    if (!LoadSampleRegister(registerFolder, reg)) {
        std::fprintf(stderr, "win_bench_search: no register in %s (the Linux bench_search makes it)\n",
                     registerFolder.c_str());
        return 2;
    }
    const std::filesystem::path work = EnterWorkFolder(registerFolder);
    ScriptedConsole console;
    ResetRunState();
    PathConfig = {reg.mainDir, reg.notaryDir, reg.areaDir};
    CreateText(ReportFile, "tavrilon.txt");
    LoadAreaList();
    RawRead(reg.files, false);   // into the page cache
    std::vector<double> ratios, positionedRatios, perRecord;
    for (int i = 0; i < rounds; ++i) {
        const double raw = Seconds([&] { RawRead(reg.files, false); });
        const double positioned = Seconds([&] { RawRead(reg.files, true); });
        std::string key = reg.absentEgn;
        const double searched = Seconds([&] { SearchPerson(key, ListCheckProfile); });
        ratios.push_back(searched / raw);
        positionedRatios.push_back(positioned / raw);
        perRecord.push_back(searched / static_cast<double>(reg.records) * 1e9);
    }
    ResetRunState();
    std::error_code ignored;
    std::filesystem::current_path(work.parent_path(), ignored);
    std::filesystem::remove_all(work, ignored);
    std::printf("win_bench_search: %llu records, %d rounds, medians\n",
                static_cast<unsigned long long>(reg.records), rounds);
    std::printf("  search per person     %.2f x a sequential ReadFile of the same files (target: at most 1.3)\n",
                Median(ratios));
    std::printf("  search per record     %.1f ns\n", Median(perRecord));
    std::printf("  raw read at offsets   %.2f x a sequential ReadFile\n", Median(positionedRatios));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: win_bench_search REGISTER-FOLDER [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : DefaultRounds;
    try {
        return Run(argv[1], rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "win_bench_search: %s\n", e.what());
        return 1;
    }
}
