// egncheck: looks typed personal numbers (EGN) up in the land register, pass after pass.
#include "check/check.h"
#include "platform/command_line.h"

namespace {

constexpr const char* Usage =
    "Usage: egncheck\n"
    "Looks typed personal numbers (EGN) up in the land register, one after another, writes\n"
    "every hit into the report tavrilon.txt in the current directory and shows the report at\n"
    "the end. It runs full screen in a terminal of at least 80 x 25; the register directories\n"
    "are kept in C:\\TAVRILON.CFG (drive C: is $TAVRILON_DRIVE_C, or your home folder).\n"
    "See egncheck(1).\n";

}  // namespace

int main(int argc, char** argv) {
    TakeCommandLine(argc, argv, {"egncheck", Usage});
    RequireTerminal();
    StartProgram();
    RunInteractiveCheck(InteractiveKind::Egn);
    return 0;
}
