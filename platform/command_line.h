// command_line.h - what a program does with its command line before anything else, and the
// check that it runs on a terminal. Kept apart from platform.h: only the programs' and tools'
// main functions need it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// An option of a tool's own beyond --help and --version: a switch ("--list") or one that takes
// a value ("--from cp866", also written "--from=cp866").
struct ProgramOption {
    const char* name;
    bool takesValue = false;
};

// What a program or tool accepts. `usage` is what --help prints before the list of options
// (English, ending in a newline; it describes the tool's own options too); operands are the
// arguments that are not options, between min and max of them. A Windows user reads
// `windowsUsage` instead where it is given. With `hostNotes`, the notes every full-screen
// program shares on this system follow (the configuration, the settings files, the drives, the
// printer; on Windows the guide beside the programs).
struct CommandLine {
    const char* name;
    const char* usage;
    int minOperands = 0;
    int maxOperands = 0;
    const char* operand = "argument";   // what a missing operand is called ("folder")
    const char* windowsUsage = nullptr;
    bool hostNotes = false;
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

// Reads the command line: --help (on Windows also /? and -?) prints the usage to standard
// output and ends with 0, --version prints the name and version and ends with 0, both without
// touching the terminal. An unknown option, a missing operand or one too many is named in one
// line on standard error that points at --help, and ends with 2. "--" ends the options, so an
// operand may begin with '-'. Returns the operands as UTF-8 (on Windows read from the UTF-16
// command line, whatever argv holds). Also sets the program name the explanation lines carry.
std::vector<std::string> TakeCommandLine(int argc, char** argv, const CommandLine& line);
// The same for a tool with options of its own (line.options): those come back in the order
// given; an option it does not name, a value missing or one given to a switch ends with 2.
GivenArguments TakeCommandLineWithOptions(int argc, char** argv, const CommandLine& line);

// Text for the user (UTF-8) on standard output or standard error: on the Windows console as its
// characters (the console's code page cannot show them), redirected as the UTF-8 bytes.
void WriteOutput(std::string_view utf8);
void WriteError(std::string_view utf8);
// The line that sets an environment variable in the user's command shell: "NAME=value" for a
// POSIX shell, "set NAME=value" for cmd.exe.
std::string ShellAssignment(std::string_view variable, std::string_view value);
// Ends the process with `code`. On Windows a program whose console is its own (a double click,
// a shortcut) first waits for a key after a failure the user must read on it: a run-time error
// (`runErrorShown`), or exit code 1 or 2 after a line on standard error.
[[noreturn]] void EndProcess(int code, bool runErrorShown = false);

// An argument the program cannot take: one line on standard error naming it (`what`) and
// pointing at --help, then exit code 2.
[[noreturn]] void RefuseArgument(const CommandLine& line, const std::string& what);

// A full-screen program needs a terminal on both standard input and standard output: without
// one it says so in one line on standard error and ends with 1, before anything is created.
void RequireTerminal();

// The version of the system, as the build gives it.
const char* TavrilonVersion();
