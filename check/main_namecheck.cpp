// namecheck: looks typed names up in the land register, pass after pass.
#include "check/check.h"

int main() {
    RunInteractiveCheck(InteractiveKind::Name);
    return 0;
}
