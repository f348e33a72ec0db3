// bench_search - one key over the whole sample register (1,000,000 records, about 190 MB in
// 102 tables, and 5,000,000, about 920 MB; all in the page cache), against a plain read() of
// the same files in the same run. Seconds change with the machine; xRawRead = search time / raw
// read time does not. Each is run 5 times: the medians are the figures. nsPerRecord is the
// search's time per record, rawNsPerRecord the raw read's.
// The block-size sweep (over the smaller register) runs the same search with the reader's scan blocks at 32, 64 and
// 128 KiB, in turn within every iteration, with the files in the page cache and evicted from
// it before every read; it is what ScanBlockBytes is chosen by.
#include "bench/register_cache.h"
#include "check/check.h"
#include "dbf/dbf.h"
#include "scripted/scripted_console.h"

#include <array>

namespace {

// What a check program has around a search: the report file open, the area list loaded, and
// a scripted console so that no terminal starts and screen writes stay in memory.
class SearchSession {
public:
    explicit SearchSession(const SampleRegister& reg) : folder(static_cast<int64_t>(reg.records)) {
        ResetRunState();
        PathConfig = {reg.mainDir, reg.notaryDir, reg.areaDir};
        CreateText(ReportFile, "tavrilon.txt");
        LoadAreaList();
    }
    ~SearchSession() { ResetRunState(); }

private:
    bench::BenchFolder folder;
    ScriptedConsole console;
};

// The key is given by the register.
void SearchAgainstRawRead(benchmark::State& state, const SearchProfile& profile,
                          std::string (*keyOf)(const SampleRegister&)) {
    const SampleRegister* found = bench::RegisterFor(state);
    if (!found) return;
    const SampleRegister& reg = *found;
    const std::string key = keyOf(reg);
    SearchSession session(reg);
    bench::RawRead(reg.files);   // into the page cache
    double raw = 0, searched = 0;
    for (auto _ : state) {
        raw += bench::Seconds([&] { bench::RawRead(reg.files); });
        std::string k = key;
        const double spent = bench::Seconds([&] { SearchPerson(k, profile); });
        searched += spent;
        state.SetIterationTime(spent);
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double records = static_cast<double>(reg.records);
    state.counters["xRawRead"] = searched / raw;   // target: at most 1.1
    state.counters["rawReadMs"] = raw / iterations * 1000;
    state.counters["nsPerRecord"] = searched / iterations / records * 1e9;
    state.counters["rawNsPerRecord"] = raw / iterations / records * 1e9;
    state.counters["hits"] = hitCount;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reg.bytes));
}

void BM_SearchPersonByEgn(benchmark::State& state) {
    SearchAgainstRawRead(state, ListCheckProfile, [](const SampleRegister& reg) { return reg.absentEgn; });
}
void BM_SearchPersonByName(benchmark::State& state) {
    SearchAgainstRawRead(state, NameCheckProfile, [](const SampleRegister& reg) { return reg.persons.at(0).name; });
}

// The sweep: per iteration a raw read and one search per block size, each from the page cache
// (cold: 0) or from the disk (cold: 1); the sizes take turns in first place, so that none
// profits from the order. xNNk = search with NN KiB blocks / raw read in the same state; cold,
// xWarmNNk relates it to a warm raw read as well.
void BM_BlockSizeSweep(benchmark::State& state) {
    constexpr std::array<size_t, 3> sizesKiB{32, 64, 128};
    const bool cold = state.range(1) != 0;
    const SampleRegister* found = bench::RegisterFor(state);
    if (!found) return;
    const SampleRegister& reg = *found;
    SearchSession session(reg);
    const auto fromWhereWanted = [&] {
        if (cold) bench::EvictFromPageCache(reg.files);
    };
    double raw = 0, warmRaw = 0;
    std::array<double, sizesKiB.size()> searched{};
    size_t turn = 0;
    for (auto _ : state) {
        bench::RawRead(reg.files);
        warmRaw += bench::Seconds([&] { bench::RawRead(reg.files); });
        fromWhereWanted();
        double spent = bench::Seconds([&] { bench::RawRead(reg.files); });
        raw += spent;
        for (size_t i = 0; i < sizesKiB.size(); ++i) {
            const size_t which = (turn + i) % sizesKiB.size();
            DbfTable.scanBlockBytes = sizesKiB[which] * 1024;
            std::string key = reg.absentEgn;
            fromWhereWanted();
            const double one = bench::Seconds([&] { SearchPerson(key, ListCheckProfile); });
            searched[which] += one;
            spent += one;
        }
        ++turn;
        state.SetIterationTime(spent);
    }
    DbfTable.scanBlockBytes = ScanBlockBytes;
    for (size_t i = 0; i < sizesKiB.size(); ++i) {
        const std::string size = std::to_string(sizesKiB[i]) + "k";
        state.counters["x" + size] = searched[i] / raw;
        if (cold) state.counters["xWarm" + size] = searched[i] / warmRaw;
    }
    state.counters["rawReadMs"] = raw / static_cast<double>(state.iterations()) * 1000;
}

}  // namespace

// The first argument is the register's size in records.
BENCHMARK(BM_SearchPersonByEgn)
    ->ArgName("records")->Arg(bench::SmallRegisterRecords)->Arg(bench::LargeRegisterRecords)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchPersonByName)
    ->ArgName("records")->Arg(bench::SmallRegisterRecords)->Arg(bench::LargeRegisterRecords)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BlockSizeSweep)
    ->ArgNames({"records", "cold"})->Args({bench::SmallRegisterRecords, 0})->Args({bench::SmallRegisterRecords, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(6.0);

BENCHMARK_MAIN();
