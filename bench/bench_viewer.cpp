// The viewer's line store on the largest file it takes: 64000 lines of 255 characters, 16 MB
// in the store, twice the 8 MiB memory budget, so loading and drawing page through the swap
// file.
//   BM_LoadFile        LoadFile of that file into a new store, against a plain read-and-split
//                      of the same file (read() in 64 KiB blocks, lines cut at CR LF into one
//                      string) run just before each load: xReadSplit, target at most 3.
//                      VmRSS_MiB: resident memory with the file loaded, target at most 32.
//   BM_RedrawFromStore one full redraw of the 23 text rows at a spot of the file picked at
//                      random, most of them outside memory: target under 1 ms.
#include "bench/viewer_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::Seconds;
using bench::LoadedViewer;

// 255 characters of report text: Cyrillic names, digits, blanks, different on every line.
std::string LongLine(int n) {
    static const std::string words[] = {Utf8ToMik("ПЕТРОВ"), Utf8ToMik("землище"), Utf8ToMik("Ябланица"),
                                        Utf8ToMik("ИВАНОВА"), Utf8ToMik("преписка"), Utf8ToMik("наследник")};
    std::string line = std::to_string(n) + " ";
    for (int k = 0; line.size() < MaxLineLength; ++k) line += words[(n + k) % 6] + " " + std::to_string(n * 31 + k) + " ";
    line.resize(MaxLineLength);
    return line;
}

// Resident memory of this process, from /proc/self/status.
double ResidentMiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

// The baseline: the file read and cut into lines, each line copied out once.
size_t ReadAndSplit(const char* path) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) std::abort();
    static char block[64 << 10];
    std::string line, carry;
    size_t lines = 0;
    bool afterCr = false;   // a block ended on a CR: an LF that starts the next belongs to it
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
        const char* p = block;
        const char* end = block + got;
        if (afterCr && *p == '\n') ++p;
        afterCr = false;
        while (const char* cr = static_cast<const char*>(memchr(p, '\r', static_cast<size_t>(end - p)))) {
            carry.append(p, static_cast<size_t>(cr - p));
            line.assign(carry, 0, std::min<size_t>(carry.size(), MaxLineLength));
            benchmark::DoNotOptimize(line.data());
            carry.clear();
            ++lines;
            p = cr + 1;
            if (p == end) {
                afterCr = true;
                break;
            }
            if (*p == '\n') ++p;
        }
        carry.append(p, static_cast<size_t>(end - p));
    }
    close(fd);
    return lines;
}

void BM_LoadFile(benchmark::State& state) {
    LoadedViewer viewer(LongLine, false);
    // Each round reads the file both ways, so that both see the machine as it is then.
    Clock::duration spent{}, plain{};
    for (auto _ : state) {
        const auto plainStart = Clock::now();
        if (ReadAndSplit("R.TXT") != MaxLines) state.SkipWithError("the plain split lost lines");
        plain += Clock::now() - plainStart;
        // A fresh store each time, as the viewer's start has: a store loaded before would
        // first have to read back every page it overwrites.
        DisposeSwapArray(ViewerState.store, true);
        CreateSwapArray(ViewerState.store, MaxLines, 1, LineElementSize, "BROWSER.SWP", SwapBudget());
        const auto start = Clock::now();
        LoadFile("R.TXT");
        spent += Clock::now() - start;
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    if (ViewerState.lineCount != MaxLines) state.SkipWithError("the file did not load whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ViewerState.fileSize);
    state.counters["xReadSplit"] = Seconds(spent) / Seconds(plain);
    state.counters["VmRSS_MiB"] = ResidentMiB();
}
BENCHMARK(BM_LoadFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RedrawFromStore(benchmark::State& state) {
    LoadedViewer viewer(LongLine, false);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> spot(1, ViewerState.lastTop);
    for (auto _ : state) {
        ViewerState.topLine = static_cast<uint16_t>(spot(random));
        RedrawText();
    }
    const std::string last = ReadLine(ViewerState.topLine);
    if (last != LongLine(ViewerState.topLine)) state.SkipWithError("a redraw showed a wrong line");
    state.counters["VmRSS_MiB"] = ResidentMiB();
}
BENCHMARK(BM_RedrawFromStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
