// bench_listcheck - what listcheck spends per person apart from its 2-second pause: the area
// list reloaded, "CONFIG" rewritten, every table of the register (1,000,000 and 5,000,000
// records) scanned, the protocol line written. The whole program runs on a scripted console,
// whose virtual clock makes the pauses free; xRawRead = time per person / a raw read of the same
// files, the median of 5 runs.
#include "bench/register_cache.h"
#include "check/check.h"
#include "scripted/scripted_console.h"

#include <fstream>

namespace {

constexpr int PersonsPerRun = 8;

void BM_ListCheckPerPerson(benchmark::State& state) {
    const SampleRegister* found = bench::RegisterFor(state);
    if (!found) return;
    const SampleRegister& reg = *found;
    bench::BenchFolder folder(state.range(0));
    {
        std::ofstream config(folder.Path() + "/tavrilon.cfg", std::ios::binary);
        config << reg.mainDir << "\r\n" << reg.notaryDir << "\r\n" << reg.areaDir << "\r\n";
        std::ofstream list(folder.Path() + "/SOC.TXT", std::ios::binary);
        for (int i = 0; i < PersonsPerRun; ++i) {
            const std::string& egn = i % 2 ? reg.absentEgn : reg.persons.at(static_cast<size_t>(i)).egn;
            list << egn << "\r\n";
        }
    }
    bench::RawRead(reg.files);   // into the page cache
    double raw = 0, spent = 0;
    for (auto _ : state) {
        raw += bench::Seconds([&] { bench::RawRead(reg.files); });
        // The list and protocol prompts, then the viewer left at once.
        ScriptedConsole console("SOC.TXT<Enter>PROT.TXT<Enter><Esc>");
        const double run = bench::Seconds([] {
            try {
                RunListCheck();
            } catch (const ProgramEnded&) {
            }
        });
        spent += run;
        state.SetIterationTime(run);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["xRawRead"] = spent / PersonsPerRun / raw;   // target: at most 1.1 per person
    state.counters["msPerPerson"] = spent / iterations / PersonsPerRun * 1000;
    state.counters["rawReadMs"] = raw / iterations * 1000;
    ResetRunState();
}

}  // namespace

BENCHMARK(BM_ListCheckPerPerson)
    ->ArgName("records")->Arg(bench::SmallRegisterRecords)->Arg(bench::LargeRegisterRecords)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
