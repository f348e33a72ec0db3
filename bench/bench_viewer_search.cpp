// The viewer's search over a full store for a text that is not there, with and without regard
// to case, against a plain scan of the same lines held in memory (memmem per line; for the
// search without capitals each line folded through MIK's table first). The store holds
// 64000 lines of 256 bytes, 16 MB, twice the memory budget, so every search pages the whole
// store through its swap file.
#include "bench/viewer_bench.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Seconds;
using bench::LoadedViewer;

// Hit lines as the check programs write them: name, three blanks, EGN, where it was found.
std::string ReportLine(int n) {
    static const char* const surnames[] = {"ПЕТРОВ", "ИВАНОВ", "ГЕОРГИЕВ", "ДИМИТРОВ", "НИКОЛОВ",
                                           "ТОДОРОВ", "ХРИСТОВ", "АНГЕЛОВ", "КОЛЕВ", "МАРИНОВ"};
    static const char* const names[] = {"ИВАН", "ПЕТЪР", "МАРИЯ", "ЕЛЕНА", "ГЕОРГИ", "НИКОЛАЙ",
                                        "ЙОРДАНКА", "СТЕФАН", "РАДКА", "ВАСИЛ"};
    static const char* const areas[] = {"СЕЛО ГОРНА ВАСИЛИЦА", "ДОЛНИ ОКОЛ", "ЯРЕБКОВИЦА",
                                        "ЧЕРНЬОВО", "БОРОВЕЦ", "МАДЖАРЕ", "ПОПОВЯНЕ"};
    std::string name = std::string(names[n % 10]) + " " + surnames[(n / 10) % 10] + " "
                     + surnames[(n / 100) % 10] + "А";
    std::string egn = std::to_string(4000000000LL + 7919LL * n).substr(0, 10);
    std::string line = Utf8ToMik(name);
    line.resize(40, ' ');
    line += "   " + egn + Utf8ToMik(" землище ") + Utf8ToMik(areas[n % 7]);
    line.resize(89, ' ');   // the area name as stored, with its trailing blanks
    return line;
}

// The baseline: the first occurrence per line by memmem, lines folded first when asked.
bool PlainScan(const std::vector<std::string>& lines, const std::string& pattern, bool fold) {
    std::array<uint8_t, 256> folding;
    for (int c = 0; c < 256; ++c) folding[c] = UpCaseChar(static_cast<uint8_t>(c));
    std::array<char, 256> folded;
    bool found = false;
    for (const std::string& line : lines) {
        if (line.size() < pattern.size()) continue;
        const char* text = line.data();
        if (fold) {
            for (size_t i = 0; i < line.size(); ++i)
                folded[i] = static_cast<char>(folding[static_cast<uint8_t>(line[i])]);
            text = folded.data();
        }
        found |= memmem(text, line.size(), pattern.data(), pattern.size()) != nullptr;
    }
    return found;
}

void BM_SearchAbsentText(benchmark::State& state) {
    const bool ignoreCase = state.range(0) != 0;
    LoadedViewer viewer(ReportLine, true);
    // A surname the report does not hold; typed in small letters when case is ignored.
    ViewerState.searchText = Utf8ToMik(ignoreCase ? "стоянова" : "СТОЯНОВА");
    ViewerState.ignoreCase = ignoreCase;
    const std::string pattern = ignoreCase ? UpCaseText(ViewerState.searchText) : ViewerState.searchText;

    // Each round scans both ways, so that both see the machine as it is then, and the ratio is
    // of two means over the same rounds.
    Clock::duration spent{}, plain{};
    for (auto _ : state) {
        const auto plainStart = Clock::now();
        benchmark::DoNotOptimize(PlainScan(viewer.lines, pattern, ignoreCase));
        plain += Clock::now() - plainStart;
        viewer.console.AddKeys("<Enter>");   // for the notice "Стринга не е открит"
        ViewerState.searchTop = 0;           // from the first line, as a new search
        const auto start = Clock::now();
        FindNext();
        const Clock::duration took = Clock::now() - start;
        spent += took;
        state.SetIterationTime(Seconds(took));
    }
    if (ViewerState.searchLine != MaxLines) state.SkipWithError("the search did not reach the end");
    // What the budget cannot hold lives in the swap file: at least half the store.
    if (fs::file_size("BROWSER.SWP") < MaxLines / 2 * LineElementSize)
        state.SkipWithError("the store did not page");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * MaxLines * LineElementSize);
    state.counters["xPlainScan"] = Seconds(spent) / Seconds(plain);
}
BENCHMARK(BM_SearchAbsentText)->ArgName("ignoreCase")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
