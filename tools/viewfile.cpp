// viewfile: shows any file in the report viewer, for trying the viewer by hand.
//   viewfile <name>     (a DOS name, a name found along PATH, or a host path)
// Without a name the pick list of the current directory comes up.
#include "viewer/viewer.h"

#include <string>

int main(int argc, char** argv) {
    StartProgram();
    ViewFile(argc > 1 ? Utf8ToMik(argv[1]) : std::string());
    ExitProgram(0);
}
