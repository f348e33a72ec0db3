// egncheck: looks typed personal numbers (EGN) up in the land register, pass after pass.
#include "check/check.h"

int main() {
    StartProgram();
    RunInteractiveCheck(InteractiveKind::Egn);
    return 0;
}
