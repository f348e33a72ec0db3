// viewfile: shows a file in the report viewer, the same viewer the check programs end in.
//   viewfile [name]     (a DOS name, a name found along PATH, or a host path)
// Without a name the pick list of the current directory comes up.
#include "platform/command_line.h"
#include "viewer/viewer.h"

#include <string>

namespace {

constexpr const char* Usage =
    "Usage: viewfile [FILE]\n"
    "Shows a text file (MIK, CR LF) in the full-screen report viewer: scrolling, search, go to\n"
    "line, bookmarks and printing (F1 lists the keys). FILE is a DOS name (C:\\REPORTS\\X.TXT),\n"
    "a name found along PATH or a host path; without it a pick list of the current directory\n"
    "comes up. It runs in a terminal of at least 80 x 25.\n"
    "It prints on $TAVRILON_LPT1: printer: (the default print queue), printer:NAME, |command,\n"
    "or a device or file.\n"
    "See viewfile(1).\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> file = TakeCommandLine(argc, argv, {"viewfile", Usage, 0, 1, "file name"});
    RequireTerminal();
    StartProgram();
    ViewFile(file.empty() ? std::string() : Utf8ToMik(file[0]));
    ExitProgram(0);
}
