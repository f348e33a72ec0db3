// namecheck: looks typed names up in the land register, pass after pass.
#include "check/check.h"
#include "platform/command_line.h"

namespace {

// Runs the interactive check in its Name form, after the command line has been taken and a
// terminal required.
constexpr const char* Usage =
    "Usage: namecheck\n"
    "Looks typed names up in the land register, one after another, writes every hit into the\n"
    "report tavrilon.txt in the current directory and shows the report at the end. It runs\n"
    "full screen in a terminal of at least 80 x 25; the register directories are kept in\n"
    "C:\\TAVRILON.CFG (drive C: is $TAVRILON_DRIVE_C, or your home folder).\n"
    "See namecheck(1).\n";

}  // namespace

int main(int argc, char** argv) {
    TakeCommandLine(argc, argv, {"namecheck", Usage});
    RequireTerminal();
    StartProgram();
    // Name selects the kind of key asked for; egncheck enters the same function with Egn.
    RunInteractiveCheck(InteractiveKind::Name);
    return 0;
}
