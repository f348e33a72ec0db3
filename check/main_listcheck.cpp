// listcheck: checks every person of the Social Care list against the land register.
#include "check/check.h"

int main() {
    StartProgram();
    RunListCheck();
    return 0;
}
