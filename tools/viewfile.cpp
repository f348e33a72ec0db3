// viewfile: shows a file in the report viewer, the same viewer the check programs end in.
//   viewfile [name]     (a DOS name, a name found along PATH, or a host path)
// Without a name the pick list of the current directory comes up.
#include "platform/command_line.h"
#include "platform/settings.h"
#include "viewer/viewer.h"

#include <string>

namespace {

constexpr const char* Usage =
    "Usage: viewfile [FILE]\n"
    "Shows a text file (MIK, CR LF) in the full-screen report viewer: scrolling, search, go to\n"
    "line, bookmarks and printing (F1 lists the keys). FILE is a DOS name (C:\\REPORTS\\X.TXT),\n"
    "a name found along PATH or a host path; without it a pick list of the current directory\n"
    "comes up. It runs in a terminal of at least 80 x 25.\n"
    "See viewfile(1).\n";
constexpr const char* WindowsUsage =
    "Usage: viewfile [FILE]\n"
    "Shows a text file (MIK, CR LF) in the full-screen report viewer: scrolling,\n"
    "search, go to line, bookmarks and printing (F1 lists the keys). FILE is a DOS\n"
    "name (C:\\REPORTS\\X.TXT), a name found along PATH or a Windows path; without it\n"
    "a pick list of the current folder comes up. It runs in a console window of at\n"
    "least 80 x 25.\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> file = TakeCommandLine(argc, argv, {"viewfile", Usage, 0, 1, "file name", WindowsUsage, true});
    ReadSettings();
    RequireTerminal();
    StartProgram();
    ViewFile(file.empty() ? std::string() : Utf8ToMik(file[0]));
    ExitProgram(0);
}
