// listcheck: checks every person of the Social Care list against the land register.
#include "check/check.h"

namespace {

constexpr const char* Usage = R"(Usage: listcheck
Checks every person of a Social Care list (EGN and name, one a line) against the land
register, writes a protocol line per person and the report tavrilon.txt in the current
directory, and shows the report. It runs full screen in a terminal of at least 80 x 25 and
asks for the list and the protocol file; the register directories are kept in
C:\TAVRILON.CFG (drive C: is $TAVRILON_DRIVE_C, or your home folder).
See listcheck(1).
)";

// The same for a Windows user, whose files and drives the platform's notes after it name.
constexpr const char* WindowsUsage = R"(Usage: listcheck
Checks every person of a Social Care list (EGN and name, one a line) against
the land register, writes a protocol line per person and the report
tavrilon.txt in the current folder, and shows the report; each run replaces
the report. It runs in a console window of at least 80 x 25 and asks for the
list and the protocol file.
)";

}  // namespace

int main(int argc, char** argv) {
    return RunCheckProgram(argc, argv, "listcheck", Usage, WindowsUsage, RunListCheck);
}
