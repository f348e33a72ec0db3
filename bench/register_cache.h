// register_cache.h - what the register benchmarks share: sample registers of 1,000,000 records
// (about 190 MB in 102 tables) and 5,000,000 (about 920 MB), each generated once into the folder
// TAVRILON_BENCH_REGISTERS names (`make bench`: build/bench/registers; else $TMPDIR or /tmp) and
// reused, and the baseline they are measured against, a plain read() of the same files.
#pragma once

#include "sample/sample_register.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

inline constexpr int64_t SmallRegisterRecords = 1'000'000;
inline constexpr int64_t LargeRegisterRecords = 5'000'000;
inline constexpr uint32_t RegisterSeed = 1;
inline constexpr char RegisterDrive = 'R';
inline constexpr size_t RawReadBlock = 128 * 1024;   // what cat reads with
// A register is only written where the disk keeps this much free beside it.
inline constexpr uintmax_t FreeBytesToGenerate = uintmax_t{3} << 30;

inline std::string TempRoot() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

inline std::string RegistersRoot() {
    const char* dir = std::getenv("TAVRILON_BENCH_REGISTERS");
    return dir && *dir ? dir : TempRoot();
}

inline std::string RegisterFolder(int64_t records) {
    return RegistersRoot() + "/tavrilon-bench-register-" + std::to_string(records) + "-" +
           std::to_string(RegisterSeed);
}

// The register of `records` records, written on first use; nullptr, with the reason in `why`,
// when it is not there and the disk has too little room to write it.
inline const SampleRegister* GeneratedRegister(int64_t records, std::string& why) {
    static std::map<int64_t, SampleRegister> loaded;
    if (const auto it = loaded.find(records); it != loaded.end()) return &it->second;
    namespace fs = std::filesystem;
    const std::string dir = RegisterFolder(records);
    SampleRegister r;
    if (!LoadSampleRegister(dir, r)) {
        fs::create_directories(RegistersRoot());
        if (const uintmax_t free = fs::space(RegistersRoot()).available; free < FreeBytesToGenerate) {
            why = "skipped: the register of " + std::to_string(records) + " records is not in " + RegistersRoot() +
                  " and the disk has " + std::to_string(free >> 20) + " MiB free there, under the 3 GiB it takes";
            return nullptr;
        }
        // Written aside and renamed, so an interrupted run never leaves half a register to reuse.
        const std::string partial = dir + ".partial-" + std::to_string(getpid());
        fs::remove_all(dir);
        WriteSampleRegister(partial, records, RegisterSeed, RegisterDrive);
        fs::rename(partial, dir);
        if (!LoadSampleRegister(dir, r)) throw std::runtime_error("cannot read back " + dir);
    }
    return &loaded.emplace(records, std::move(r)).first->second;
}

// The register a benchmark's first argument asks for, or nullptr after skipping the benchmark
// with the message why.
inline const SampleRegister* RegisterFor(benchmark::State& state) {
    std::string why;
    const SampleRegister* reg = GeneratedRegister(state.range(0), why);
    if (!reg) state.SkipWithError(why.c_str());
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
inline void RawRead(const std::vector<std::string>& files) {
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

// Drops the files from the page cache, so that the next read comes from the disk. Written
// back first: the kernel keeps dirty pages whatever it is told.
inline void EvictFromPageCache(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open " + f);
        const bool evicted = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        if (!evicted) throw std::runtime_error("cannot drop " + f + " from the page cache");
    }
}

// A temporary current directory for the run, with the register's drive mapped.
class BenchFolder {
public:
    explicit BenchFolder(int64_t records) {
        namespace fs = std::filesystem;
        const std::string templ = TempRoot() + "/tavrilon-bench-XXXXXX";
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed in " + TempRoot());
        work = name.data();
        oldCwd = fs::current_path();
        fs::current_path(work);
        setenv((std::string("TAVRILON_DRIVE_") + RegisterDrive).c_str(), RegisterFolder(records).c_str(), 1);
        setenv("TAVRILON_DRIVE_C", work.c_str(), 1);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::current_path(oldCwd, ignored);
        std::filesystem::remove_all(work, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& Path() const { return work; }

private:
    std::string work;
    std::filesystem::path oldCwd;
};

}  // namespace bench
