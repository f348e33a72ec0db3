// namecheck: looks typed names up in the land register, pass after pass.
#include "check/check.h"

namespace {

// A raw string: line breaks and the backslash in C:\TAVRILON.CFG print as typed, and the text ends
// at the first )" in it.
constexpr const char* Usage = R"(Usage: namecheck
Looks typed names up in the land register, one after another, writes every hit into the
report tavrilon.txt in the current directory and shows the report at the end. It runs
full screen in a terminal of at least 80 x 25; the register directories are kept in
C:\TAVRILON.CFG (drive C: is $TAVRILON_DRIVE_C, or your home folder).
The viewer prints on $TAVRILON_LPT1: printer: (the default print queue), printer:NAME,
|command, or a device or file.
See namecheck(1).
)";

}  // namespace

int main(int argc, char** argv) {
    // The Name kind searches without cutting the field and matches from its first non-blank byte,
    // so typing IVAN also hits IVANOV; an empty answer hits every undeleted record.
    return RunCheckProgram(argc, argv, "namecheck", Usage, [] { RunInteractiveCheck(InteractiveKind::Name); });
}
