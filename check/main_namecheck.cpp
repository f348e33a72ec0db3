// namecheck: looks typed names up in the land register, pass after pass.
#include "check/check.h"

int main() {
    StartProgram();
    RunInteractiveCheck(InteractiveKind::Name);
    return 0;
}
