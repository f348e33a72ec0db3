// listcheck: checks every person of the Social Care list against the land register.
#include "check/check.h"
#include "platform/command_line.h"

namespace {

constexpr const char* Usage =
    "Usage: listcheck\n"
    "Checks every person of a Social Care list (EGN and name, one a line) against the land\n"
    "register, writes a protocol line per person and the report tavrilon.txt in the current\n"
    "directory, and shows the report. It runs full screen in a terminal of at least 80 x 25 and\n"
    "asks for the list and the protocol file; the register directories are kept in\n"
    "C:\\TAVRILON.CFG (drive C: is $TAVRILON_DRIVE_C, or your home folder).\n"
    "See listcheck(1).\n";

}  // namespace

int main(int argc, char** argv) {
    TakeCommandLine(argc, argv, {"listcheck", Usage});
    RequireTerminal();
    StartProgram();
    RunListCheck();
    return 0;
}
