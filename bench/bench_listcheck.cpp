// bench_listcheck - what listcheck spends per person apart from its 2-second pause: the area
// list reloaded, "CONFIG" rewritten, every table of the 1,000,000-record register scanned, the
// protocol line written. The whole program runs on a scripted console, whose virtual clock
// makes the pauses free; xRawRead = time per person / a raw read of the same files.
#include "bench/register_cache.h"
#include "check/check.h"
#include "scripted/scripted_console.h"

#include <fstream>

namespace {

constexpr int PersonsPerRun = 8;

void BM_ListCheckPerPerson(benchmark::State& state) {
    const SampleRegister& reg = bench::GeneratedRegister();
    bench::BenchFolder folder;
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
    state.counters["xRawRead"] = spent / PersonsPerRun / raw;   // target: at most 1.5 per person
    state.counters["msPerPerson"] = spent / iterations / PersonsPerRun * 1000;
    state.counters["rawReadMs"] = raw / iterations * 1000;
    ResetRunState();
}

}  // namespace

BENCHMARK(BM_ListCheckPerPerson)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
