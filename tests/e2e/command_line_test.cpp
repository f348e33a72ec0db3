// The command line of every program and tool, run as a user runs them: --help and --version
// answer on standard output without touching the terminal or creating anything, anything
// else is named on standard error (exit 2), and a full-screen program refuses to start
// without a terminal on standard input and output (exit 1) before it creates a file.
#include "tests/e2e/e2e_checks.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Streams {
    bool inTerminal = true;
    bool outTerminal = true;
    std::string Describe() const {
        return std::string("stdin ") + (inTerminal ? "terminal" : "/dev/null") + ", stdout " +
               (outTerminal ? "terminal" : "file");
    }
};
constexpr Streams OnTerminal{true, true};
const std::vector<Streams> NotOnTerminal{{false, true}, {true, false}, {false, false}};

// The program in a pseudo-terminal through a shell that sends standard error (always) and
// standard input and output (as asked) elsewhere, so the two output streams are told apart.
PtyOptions Wrapped(const TempWorld& world, const std::string& program, const std::vector<std::string>& args,
                   Streams streams) {
    std::string redirect = " 2>\"$TEST_ERR\"";
    if (!streams.inTerminal) redirect += " </dev/null";
    if (!streams.outTerminal) redirect += " >\"$TEST_OUT\"";
    PtyOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", "exec \"$0\" \"$@\"" + redirect, ProgramPath(program)};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.home = world.Home();
    options.workDir = world.Work();
    options.env = {{"TEST_ERR", world.Path("stderr.txt")}, {"TEST_OUT", world.Path("stdout.txt")}};
    return options;
}

// Every file under home and work, which start empty.
std::vector<std::string> FilesMade(const TempWorld& world) {
    std::vector<std::string> found;
    for (const std::string& top : {world.Home(), world.Work()})
        for (const auto& entry : fs::recursive_directory_iterator(top)) found.push_back(entry.path().string());
    return found;
}

struct Answer {
    int code;
    std::string out;   // what standard output must hold (a prefix when `outPrefix`)
    std::string err;
    bool outPrefix = false;
};

struct Invocation {
    std::string program;
    std::vector<std::string> args;
    Answer answer;
    std::string Describe() const {
        std::string text = program;
        for (const auto& a : args) text += " " + a;
        return text;
    }
};

void ExpectAnswer(const Invocation& run, Streams streams) {
    SCOPED_TRACE(run.Describe() + " (" + streams.Describe() + ")");
    TempWorld world;
    PtySession session(Wrapped(world, run.program, run.args, streams));
    ExpectEndedAndRestored(session, run.answer.code);
    const std::string out = streams.outTerminal ? WithoutCr(session.Output()) : ReadFileBytes(world.Path("stdout.txt"));
    if (run.answer.outPrefix) EXPECT_EQ(out.substr(0, run.answer.out.size()), run.answer.out) << out;
    else EXPECT_EQ(out, run.answer.out);
    EXPECT_EQ(ReadFileBytes(world.Path("stderr.txt")), run.answer.err);
    EXPECT_EQ(FilesMade(world), std::vector<std::string>{}) << "nothing is created";
}

const std::vector<std::string> FullScreenPrograms{"listcheck", "namecheck", "egncheck", "viewfile"};
const std::vector<std::string> Tools{"makeregister", "makedemo"};

std::string Refusal(const std::string& program, const std::string& what) {
    return program + ": " + what + " (see '" + program + " --help')\n";
}

// What every program and tool answers alike, with one argument too many for each.
std::vector<Invocation> CommonInvocations() {
    std::vector<Invocation> runs;
    const std::vector<std::pair<std::string, std::vector<std::string>>> oneTooMany{
        {"listcheck", {"extra"}},
        {"namecheck", {"extra"}},
        {"egncheck", {"extra"}},
        {"viewfile", {"otchet.txt", "extra"}},
        {"makeregister", {"register", "5", "1", "R", "extra"}},
        {"makedemo", {"demo", "extra"}},
        {"mikconv", {"--list", "list.csv", "SOC.txt", "extra"}},
    };
    for (const auto& [p, extra] : oneTooMany) {
        runs.push_back({p, {"--help"}, {0, "Usage: " + p, "", true}});
        runs.push_back({p, {"--version"}, {0, p + " (tavrilon) " TAVRILON_VERSION "\n", ""}});
        runs.push_back({p, {"--bogus"}, {2, "", Refusal(p, "unknown option '--bogus'")}});
        runs.push_back({p, {"-x"}, {2, "", Refusal(p, "unknown option '-x'")}});
        runs.push_back({p, extra, {2, "", Refusal(p, "unexpected argument 'extra'")}});
    }
    // A tool never takes an option for its folder, wherever the option stands.
    runs.push_back({"makeregister", {"register", "--help"}, {0, "Usage: makeregister", "", true}});
    runs.push_back({"makedemo", {"--bogus", "demo"}, {2, "", Refusal("makedemo", "unknown option '--bogus'")}});
    for (const std::string& tool : Tools) runs.push_back({tool, {}, {2, "", Refusal(tool, "missing folder")}});
    runs.push_back({"makeregister", {"register", "many"}, {2, "", Refusal("makeregister", "not a number of records: 'many'")}});
    runs.push_back({"makeregister", {"register", "5", "1", "RR"}, {2, "", Refusal("makeregister", "not a drive letter: 'RR'")}});
    runs.push_back({"mikconv", {}, {2, "", Refusal("mikconv", "missing file name")}});
    runs.push_back({"mikconv", {"--list", "--bogus", "list.csv", "SOC.txt"}, {2, "", Refusal("mikconv", "unknown option '--bogus'")}});
    return runs;
}

TEST(CommandLine, OptionsAndExtraArgumentsOnATerminalAndNot) {
    for (const Invocation& run : CommonInvocations()) {
        ExpectAnswer(run, OnTerminal);
        ExpectAnswer(run, NotOnTerminal.back());
    }
}

TEST(CommandLine, WithoutATerminalAFullScreenProgramEndsWith1AndCreatesNothing) {
    for (const std::string& program : FullScreenPrograms)
        for (const Streams& streams : NotOnTerminal)
            ExpectAnswer({program, {}, {1, "", program + ": standard input and output must be a terminal\n"}}, streams);
    // The viewer's file name does not change that.
    for (const Streams& streams : NotOnTerminal)
        ExpectAnswer({"viewfile", {"otchet.txt"}, {1, "", "viewfile: standard input and output must be a terminal\n"}},
                     streams);
}

TEST(CommandLine, WithoutArgumentsOnATerminalTheProgramsStart) {
    for (const char* program : {"listcheck", "namecheck", "egncheck"}) {
        SCOPED_TRACE(program);
        TempWorld world;
        PtySession session(Wrapped(world, program, {}, OnTerminal));
        ASSERT_TRUE(session.WaitForText("Необходимо е да се конфигурира програмата!")) << session.Dump();
        session.TypeKeys("<Esc>");
        ExpectEndedAndRestored(session, 0);
        EXPECT_EQ(ReadFileBytes(world.Path("stderr.txt")), "");
        EXPECT_TRUE(HostFileExists(world.Path("work/tavrilon.txt")));
    }
    TempWorld world;
    WriteFileBytes(world.Path("work/otchet.txt"), "ПЪРВИ РЕД\r\n");
    PtySession session(Wrapped(world, "viewfile", {"--", "otchet.txt"}, OnTerminal));
    ASSERT_TRUE(session.WaitForTextAt(25, 3, "OTCHET.TXT")) << session.Dump();
    session.TypeKeys("<Esc>");
    ExpectEndedAndRestored(session, 0);
    EXPECT_EQ(ReadFileBytes(world.Path("stderr.txt")), "");
}

}  // namespace
