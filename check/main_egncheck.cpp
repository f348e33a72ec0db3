// egncheck: looks typed personal numbers (EGN) up in the land register, pass after pass.
#include "check/check.h"

namespace {

constexpr const char* Usage = R"(Usage: egncheck
Looks typed personal numbers (EGN) up in the land register, one after another, writes
every hit into the report tavrilon.txt in the current directory and shows the report at
the end. It runs full screen in a terminal of at least 80 x 25; the register directories
are kept in C:\TAVRILON.CFG (drive C: is $TAVRILON_DRIVE_C, or your home folder).
See egncheck(1).
)";

// The same for a Windows user, whose files and drives the platform's notes after it name.
constexpr const char* WindowsUsage = R"(Usage: egncheck
Looks typed personal numbers (EGN) up in the land register, one after another,
writes every hit into the report tavrilon.txt in the current folder and shows
the report at the end; each run replaces the report. It runs in a console
window of at least 80 x 25.
)";

}  // namespace

int main(int argc, char** argv) {
    return RunCheckProgram(argc, argv, "egncheck", Usage, WindowsUsage, [] { RunInteractiveCheck(InteractiveKind::Egn); });
}
