// bench_listcheck - what listcheck spends per person apart from its 2-second pause: the area
// list reloaded, "CONFIG" rewritten, every table of the register (1,000,000 and 5,000,000
// records) scanned, the protocol line written.
// ListCheckPerPerson runs the whole program in this process on a scripted console, whose
// virtual clock makes the pauses free; xRawRead = time per person / a raw read of the same
// files. ListCheckThroughTerminal runs the real program in a pseudo-terminal, as a clerk runs
// it, over lists of one person and of 1 + ExtraPersons; what the extra persons cost beyond their
// pauses, per person, against `cat` of the same files is xCat. Both are medians of 5 runs.
#include "bench/register_cache.h"
#include "check/check.h"
#include "scripted/scripted_console.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int PersonsPerRun = 8;

// What a run of listcheck finds in its folder: C:\TAVRILON.CFG naming the register's folders
// and the list SOC.TXT of the given EGNs.
void WriteListCheckFiles(const bench::BenchFolder& folder, const SampleRegister& reg, const std::vector<std::string>& egns) {
    std::ofstream config(folder.Path() + "/tavrilon.cfg", std::ios::binary);
    config << reg.mainDir << "\r\n" << reg.notaryDir << "\r\n" << reg.areaDir << "\r\n";
    std::ofstream list(folder.Path() + "/SOC.TXT", std::ios::binary);
    for (const std::string& egn : egns) list << egn << "\r\n";
}

void BM_ListCheckPerPerson(benchmark::State& state) {
    const SampleRegister* found = bench::RegisterFor(state);
    if (!found) return;
    const SampleRegister& reg = *found;
    bench::BenchFolder folder(state.range(0));
    std::vector<std::string> egns;
    for (int i = 0; i < PersonsPerRun; ++i) egns.push_back(i % 2 ? reg.absentEgn : reg.persons.at(static_cast<size_t>(i)).egn);
    WriteListCheckFiles(folder, reg, egns);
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

// The pause listcheck makes after every person.
constexpr double PauseSeconds = 2.0;
constexpr int ExtraPersons = 4;
constexpr int TerminalWaitMs = 120'000;

std::string ProgramBeside(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// The real listcheck in a pseudo-terminal of 80 x 25; its output is read as a terminal reads it,
// and what the clerk sees is looked for in the UTF-8 it writes.
class TerminalRun {
public:
    TerminalRun(const std::string& program, const std::string& work, const std::string& registerFolder) {
        winsize size{25, 80, 0, 0};
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid < 0) throw std::runtime_error("forkpty failed");
        if (pid == 0) {
            if (chdir(work.c_str()) != 0) _exit(127);
            // Nothing of the machine's own settings: the drives and folders are the bench's.
            for (const auto& [name, value] : {std::pair<const char*, std::string>{"TERM", "xterm"},
                                              {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"HOME", work},
                                              {"XDG_CONFIG_HOME", work}, {"XDG_CONFIG_DIRS", work},
                                              {"TAVRILON_DRIVE_C", work}, {"TAVRILON_DRIVE_R", registerFolder}})
                setenv(name, value.c_str(), 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalRun() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Reads what the program writes until `utf8` has come since the last call.
    void WaitFor(std::string_view utf8) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TerminalWaitMs);
        while (seen.find(utf8) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !ReadSome())
                throw std::runtime_error("listcheck never showed \"" + std::string(utf8) + "\"");
        }
        seen.clear();
    }
    void Type(std::string_view bytes) {
        if (write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot type to listcheck");
    }
    // Reads to the end of the output and takes the exit status.
    int Finish() {
        while (ReadSome()) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid = -1;
    int master = -1;
    std::string seen;

    bool ReadSome() {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 1000) < 0 && errno != EINTR) return false;
        if (!(p.revents & (POLLIN | POLLHUP))) return true;
        char buffer[65536];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;   // EIO once the program has closed its terminal
        seen.append(buffer, static_cast<size_t>(n));
        return true;
    }
};

// One listcheck over a list of `persons` lines, from the protocol prompt's Enter until the
// viewer shows the report.
double TimeListCheckInTerminal(const SampleRegister& reg, int persons) {
    bench::BenchFolder folder(static_cast<int64_t>(reg.records));
    WriteListCheckFiles(folder, reg, std::vector<std::string>(static_cast<size_t>(persons), reg.absentEgn));
    TerminalRun run(ProgramBeside("listcheck"), folder.Path(), bench::RegisterFolder(static_cast<int64_t>(reg.records)));
    run.WaitFor("Въведете файла от Социални грижи");
    run.Type("SOC.TXT\r");
    run.WaitFor("Въведете файла с протокол");
    run.Type("PROT.TXT\r");
    const auto start = std::chrono::steady_clock::now();
    run.WaitFor("РАЗГЛЕЖДАНЕ");
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.Type("\x1b");
    if (const int code = run.Finish(); code != 0)
        throw std::runtime_error("listcheck ended with " + std::to_string(code));
    return spent;
}

// `cat` of the register's files to /dev/null, as the comparison runs it.
double TimeCat(const std::vector<std::string>& files) {
    std::vector<char*> argv{const_cast<char*>("cat")};
    for (const std::string& f : files) argv.push_back(const_cast<char*>(f.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int status = 0;
    const double spent = bench::Seconds([&] {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start cat");
        waitpid(pid, &status, 0);
    });
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cat failed");
    return spent;
}

void BM_ListCheckThroughTerminal(benchmark::State& state) {
    const SampleRegister* found = bench::RegisterFor(state);
    if (!found) return;
    const SampleRegister& reg = *found;
    TimeCat(reg.files);   // into the page cache
    double cat = 0, perPerson = 0;
    for (auto _ : state) {
        cat += TimeCat(reg.files);
        const double one = TimeListCheckInTerminal(reg, 1);
        const double more = TimeListCheckInTerminal(reg, 1 + ExtraPersons);
        const double person = (more - one) / ExtraPersons - PauseSeconds;
        perPerson += person;
        state.SetIterationTime(person);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["xCat"] = perPerson / cat;   // target: at most 1.1 at 5,000,000 records
    state.counters["msPerPerson"] = perPerson / iterations * 1000;
    state.counters["catMs"] = cat / iterations * 1000;
}

}  // namespace

BENCHMARK(BM_ListCheckThroughTerminal)
    ->ArgName("records")->Arg(bench::SmallRegisterRecords)->Arg(bench::LargeRegisterRecords)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListCheckPerPerson)
    ->ArgName("records")->Arg(bench::SmallRegisterRecords)->Arg(bench::LargeRegisterRecords)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
