// bench_search - one key over the whole sample register (1,000,000 records, about 190 MB in
// 102 tables, all in the page cache), against a plain read() of the same files in the same
// run. Seconds change with the machine; xRawRead = search time / raw read time does not.
#include "bench/register_cache.h"
#include "check/check.h"
#include "platform/scripted_console.h"

namespace {

// What a check program has around a search: the report file open, the area list loaded, and
// a scripted console so that no terminal starts and screen writes stay in memory.
class SearchSession {
public:
    explicit SearchSession(const SampleRegister& reg) {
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

void SearchAgainstRawRead(benchmark::State& state, const SearchProfile& profile, const std::string& key) {
    const SampleRegister& reg = bench::GeneratedRegister();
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
    state.counters["xRawRead"] = searched / raw;   // target: at most 1.5
    state.counters["rawReadMs"] = raw / iterations * 1000;
    state.counters["records"] = static_cast<double>(reg.records);
    state.counters["hits"] = hitCount;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reg.bytes));
}

void BM_SearchPersonByEgn(benchmark::State& state) {
    SearchAgainstRawRead(state, ListCheckProfile, bench::GeneratedRegister().absentEgn);
}
void BM_SearchPersonByName(benchmark::State& state) {
    SearchAgainstRawRead(state, NameCheckProfile, bench::GeneratedRegister().persons.at(0).name);
}

}  // namespace

BENCHMARK(BM_SearchPersonByEgn)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SearchPersonByName)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
