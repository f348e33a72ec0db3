// The command line and the process's end on Linux: arguments are the bytes the shell gave,
// which the programs take for UTF-8, and text goes out as it is.
#include "platform/host_process.h"

#include <cstdlib>

std::vector<std::string> HostArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

bool IsHostHelpOption(std::string_view) { return false; }

std::string HostUsage(const CommandLine& line) { return line.usage; }

std::string ShellAssignment(std::string_view variable, std::string_view value) {
    return std::string(variable) + "=" + std::string(value);
}

void WriteStreamText(std::FILE* stream, std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

void EndProcess(int code, bool) { std::exit(code); }
