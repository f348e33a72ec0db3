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
    if (line.maxOperands > 0) text += "  --         ends the options, for a " + std::string(line.operand) + " that begins with '-'\n";
    return text;
}

[[noreturn]] void Print(const std::string& text) {
    WriteOutput(text);
    EndProcess(std::ferror(stdout) ? 1 : 0);
}

}  // namespace

const char* TavrilonVersion() { return TAVRILON_VERSION; }

void WriteOutput(std::string_view utf8) { WriteStreamText(stdout, utf8); }

void WriteError(std::string_view utf8) { WriteStreamText(stderr, utf8); }

void RefuseArgument(const CommandLine& line, const std::string& what) {
    WriteError(std::string(line.name) + ": " + what + " (see '" + line.name + " --help')\n");
    EndProcess(2);
}

std::vector<std::string> TakeCommandLine(int argc, char** argv, const CommandLine& line) {
    SetProgramName(line.name);
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& argument : HostArguments(argc, argv)) {
        const std::string_view arg = argument;
        if (!optionsEnded && arg == "--") optionsEnded = true;
        else if (!optionsEnded && (arg == "--help" || IsHostHelpOption(arg))) Print(UsageText(line));
        else if (!optionsEnded && arg == "--version")
            Print(std::string(line.name) + " (tavrilon) " + TavrilonVersion() + "\n");
        else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') RefuseArgument(line, "unknown option '" + std::string(arg) + "'");
        else operands.emplace_back(arg);
    }
    if (static_cast<int>(operands.size()) > line.maxOperands)
        RefuseArgument(line, "unexpected argument '" + operands[static_cast<size_t>(line.maxOperands)] + "'");
    if (static_cast<int>(operands.size()) < line.minOperands) RefuseArgument(line, std::string("missing ") + line.operand);
    return operands;
}

void RequireTerminal() {
    if (StandardStreamsAreTerminal()) return;
    WriteError(ProgramName() + ": standard input and output must be a terminal\n");
    EndProcess(1);
}
