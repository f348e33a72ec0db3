// command_line.cpp - arguments are read before the run time, the terminal or any file is
// touched, so `listcheck --help | less` works and a mistyped option creates nothing.
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/explain.h"
#include "platform/host_process.h"

#include <cstdio>
#include <string_view>

#ifndef TAVRILON_VERSION
#error "the build gives TAVRILON_VERSION"
#endif

namespace {

// The program's own text, then the options every program and tool takes.
std::string UsageText(const CommandLine& line) {
    std::string text = HostUsage(line) + "\n  --help     show this help and exit\n"
                                                  "  --version  show the version and exit\n";
    // The loop accepts "--" from every program, but the help mentions it only where operands are
    // allowed.
    if (line.maxOperands > 0) text += "  --         ends the options, for a " + std::string(line.operand) + " that begins with '-'\n";
    return text;
}

[[noreturn]] void Print(const std::string& text) {
    WriteOutput(text);
    // The exit code follows stdout's error flag, so output that has failed by this point ends with
    // 1 instead of 0.
    EndProcess(std::ferror(stdout) ? 1 : 0);
}

// One of the tool's own options, with its value: after '=' in the same argument, or the next
// argument (which `at` then passes).
GivenOption OwnOption(const CommandLine& line, const std::vector<std::string>& arguments, size_t& at) {
    const std::string_view arg = arguments[at];
    // Only the first '=' splits: "--from=a=b" gives the name "--from" and the value "a=b". Without
    // one, equals is npos and substr takes the whole argument as the name.
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    for (const ProgramOption& option : line.options) {
        if (name != option.name) continue;
        if (!option.takesValue && equals != std::string_view::npos)
            RefuseArgument(line, "option '" + std::string(name) + "' takes no value");
        // "--from=" counts as a value given, an empty one, and does not reach for the next
        // argument.
        if (!option.takesValue || equals != std::string_view::npos)
            return {std::string(name), equals == std::string_view::npos ? "" : std::string(arg.substr(equals + 1))};
        // The next argument is taken whatever it looks like, so "--from --help" makes "--help" the
        // value.
        if (at + 1 >= arguments.size()) RefuseArgument(line, "option '" + std::string(name) + "' needs a value");
        // `at` is the caller's loop index: moving it here keeps the value from being read again as
        // an operand or option.
        return {std::string(name), arguments[++at]};
    }
    RefuseArgument(line, "unknown option '" + std::string(arg) + "'");
}

}  // namespace

const char* TavrilonVersion() { return TAVRILON_VERSION; }

void WriteOutput(std::string_view utf8) { WriteStreamText(stdout, utf8); }

void WriteError(std::string_view utf8) { WriteStreamText(stderr, utf8); }

void RefuseArgument(const CommandLine& line, const std::string& what) {
    WriteError(std::string(line.name) + ": " + what + " (see '" + line.name + " --help')\n");
    EndProcess(2);
}

GivenArguments TakeCommandLineWithOptions(int argc, char** argv, const CommandLine& line) {
    // RequireTerminal has no CommandLine to hand and takes the name for its message from here.
    SetProgramName(line.name);
    GivenArguments given;
    std::vector<std::string>& operands = given.operands;
    bool optionsEnded = false;
    const std::vector<std::string> arguments = HostArguments(argc, argv);
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view arg = arguments[at];
        // Arguments act from left to right: "--help --bad" prints the help, "--bad --help" is
        // refused. Only the first "--" is dropped; a later one is an operand, as is a lone "-".
        if (!optionsEnded && arg == "--") optionsEnded = true;
        else if (!optionsEnded && (arg == "--help" || IsHostHelpOption(arg))) Print(UsageText(line));
        else if (!optionsEnded && arg == "--version")
            Print(std::string(line.name) + " (tavrilon) " + TavrilonVersion() + "\n");
        else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') given.options.push_back(OwnOption(line, arguments, at));
        else operands.emplace_back(arg);
    }
    // Counted after the loop, so --help works without the required operands. The index maxOperands
    // is the first operand too many: with a maximum of 1, "a b c" names "b".
    if (static_cast<int>(operands.size()) > line.maxOperands)
        RefuseArgument(line, "unexpected argument '" + operands[static_cast<size_t>(line.maxOperands)] + "'");
    if (static_cast<int>(operands.size()) < line.minOperands) RefuseArgument(line, std::string("missing ") + line.operand);
    return given;
}

std::vector<std::string> TakeCommandLine(int argc, char** argv, const CommandLine& line) {
    // Options named in line.options are still accepted here, but their values are dropped.
    return TakeCommandLineWithOptions(argc, argv, line).operands;
}

void RequireTerminal() {
    if (StandardStreamsAreTerminal()) return;
    WriteError(ProgramName() + ": standard input and output must be a terminal\n");
    EndProcess(1);
}
