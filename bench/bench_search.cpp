// bench_search - one key over the whole sample register (1,000,000 records, about 190 MB in
// 102 tables, all in the page cache), against a plain read() of the same files in the same
// run. Seconds change with the machine; xRawRead = search time / raw read time does not.
// The register is generated once into $TMPDIR (or /tmp) and reused by later runs.
#include "check/check.h"
#include "dbf/sample_register.h"
#include "platform/scripted_console.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int64_t RegisterRecords = 1'000'000;
constexpr uint32_t RegisterSeed = 1;
constexpr char RegisterDrive = 'R';
constexpr size_t RawReadBlock = 128 * 1024;   // what cat reads with

std::string TempRoot() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

std::string RegisterFolder() {
    return TempRoot() + "/tavrilon-bench-register-" + std::to_string(RegisterRecords) + "-"
         + std::to_string(RegisterSeed);
}

const SampleRegister& GeneratedRegister() {
    static const SampleRegister reg = [] {
        const std::string dir = RegisterFolder();
        SampleRegister r;
        if (LoadSampleRegister(dir, r)) return r;
        // Written aside and renamed, so an interrupted run never leaves half a register to reuse.
        const std::string partial = dir + ".partial-" + std::to_string(getpid());
        fs::remove_all(dir);
        WriteSampleRegister(partial, RegisterRecords, RegisterSeed, RegisterDrive);
        fs::rename(partial, dir);
        if (!LoadSampleRegister(dir, r)) throw std::runtime_error("cannot read back " + dir);
        return r;
    }();
    return reg;
}

template <class F>
double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The baseline: every file read once from start to end, as cat does it, into a page-aligned
// buffer (the kernel's copy into a misaligned one costs several times as much here).
void RawRead(const std::vector<std::string>& files) {
    alignas(4096) static char buffer[RawReadBlock];
    for (const std::string& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open " + f);
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) benchmark::DoNotOptimize(buffer);
        ::close(fd);
        if (n < 0) throw std::runtime_error("cannot read " + f);
    }
}

// What a check program has around a search: the register's drive, the report file open, the
// area list loaded, and a scripted console so that no terminal starts and screen writes stay
// in memory.
class SearchSession {
public:
    explicit SearchSession(const SampleRegister& reg) {
        const std::string templ = TempRoot() + "/tavrilon-bench-XXXXXX";
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed in " + TempRoot());
        work = name.data();
        oldCwd = fs::current_path();
        fs::current_path(work);
        setenv((std::string("TAVRILON_DRIVE_") + RegisterDrive).c_str(), RegisterFolder().c_str(), 1);
        ResetRunState();
        PathConfig = {reg.mainDir, reg.notaryDir, reg.areaDir};
        CreateText(ReportFile, "tavrilon.txt");
        LoadAreaList();
    }
    ~SearchSession() {
        ResetRunState();
        fs::current_path(oldCwd);
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }

private:
    ScriptedConsole console;
    std::string work;
    fs::path oldCwd;
};

void SearchAgainstRawRead(benchmark::State& state, const SearchProfile& profile, const std::string& key) {
    const SampleRegister& reg = GeneratedRegister();
    SearchSession session(reg);
    RawRead(reg.files);   // into the page cache
    double raw = 0, searched = 0;
    for (auto _ : state) {
        raw += Seconds([&] { RawRead(reg.files); });
        std::string k = key;
        const double spent = Seconds([&] { SearchPerson(k, profile); });
        searched += spent;
        state.SetIterationTime(spent);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["xRawRead"] = searched / raw;   // the register issue's target: at most 1.5
    state.counters["rawReadMs"] = raw / iterations * 1000;
    state.counters["records"] = static_cast<double>(reg.records);
    state.counters["hits"] = hitCount;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reg.bytes));
}

void BM_SearchPersonByEgn(benchmark::State& state) {
    SearchAgainstRawRead(state, ListCheckProfile, GeneratedRegister().absentEgn);
}
void BM_SearchPersonByName(benchmark::State& state) {
    SearchAgainstRawRead(state, NameCheckProfile, GeneratedRegister().persons.at(0).name);
}

}  // namespace

BENCHMARK(BM_SearchPersonByEgn)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SearchPersonByName)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
