// The command line and the process's end on Linux: arguments are the bytes the shell gave,
// which the programs take for UTF-8, and text goes out as it is.
#include "platform/host_process.h"

#include <cstdlib>

std::vector<std::string> HostArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

bool IsHostHelpOption(std::string_view) { return false; }

namespace {

constexpr const char* PosixNotes = R"(
Settings for every user: /etc/xdg/tavrilon/tavrilon.conf ($XDG_CONFIG_DIRS), then the
user's ~/.config/tavrilon/tavrilon.conf ($XDG_CONFIG_HOME). They map drives
(drive R = /srv/register), name the printer (printer = ...) and may give the register
directories for everyone (main =, notary =, areas =); TAVRILON_DRIVE_X and TAVRILON_LPT1 win.
The viewer prints on $TAVRILON_LPT1: printer: (the default print queue), printer:NAME,
|command, or a device or file.
)";

}  // namespace

std::string HostUsage(const CommandLine& line) { return std::string(line.usage) + (line.hostNotes ? PosixNotes : ""); }

std::string ShellAssignment(std::string_view variable, std::string_view value) {
    return std::string(variable) + "=" + std::string(value);
}

void WriteStreamText(std::FILE* stream, std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

void EndProcess(int code, bool) { std::exit(code); }
