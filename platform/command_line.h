// command_line.h - what a program does with its command line before anything else, and the
// check that it runs on a terminal. Kept apart from platform.h: only the programs' and tools'
// main functions need it.
#pragma once

#include <string>
#include <vector>

// An option of a tool's own beyond --help and --version: a switch ("--list") or one that takes
// a value ("--from cp866", also written "--from=cp866").
struct ProgramOption {
    const char* name;
    bool takesValue = false;
};

// What a program or tool accepts. `usage` is what --help prints before the list of options
// (English, ending in a newline; it describes the tool's own options too); operands are the
// arguments that are not options, between min and max of them.
struct CommandLine {
    const char* name;
    const char* usage;
    int minOperands = 0;
    int maxOperands = 0;
    const char* operand = "argument";   // what a missing operand is called ("folder")
    std::vector<ProgramOption> options = {};
};

// A tool's own option as the command line gave it; `value` is "" for a switch.
struct GivenOption {
    std::string name, value;
};
struct GivenArguments {
    std::vector<GivenOption> options;   // in the order given
    std::vector<std::string> operands;
};

// Reads the command line: --help prints `usage` to standard output and ends with 0, --version
// prints the name and version and ends with 0, both without touching the terminal. An unknown
// option, a missing operand or one too many is named in one line on standard error that points
// at --help, and ends with 2. "--" ends the options, so an operand may begin with '-'.
// Returns the operands. Also sets the program name the explanation lines carry.
std::vector<std::string> TakeCommandLine(int argc, char** argv, const CommandLine& line);
// The same for a tool with options of its own (line.options): those come back in the order
// given; an option it does not name, a value missing or one given to a switch ends with 2.
GivenArguments TakeCommandLineWithOptions(int argc, char** argv, const CommandLine& line);

// An argument the program cannot take: one line on standard error naming it (`what`) and
// pointing at --help, then exit code 2.
[[noreturn]] void RefuseArgument(const CommandLine& line, const std::string& what);

// A full-screen program needs a terminal on both standard input and standard output: without
// one it says so in one line on standard error and ends with 1, before anything is created.
void RequireTerminal();

// The version of the system, as the build gives it.
const char* TavrilonVersion();
