// The swap files still open, which every way out of the program erases unless the program
// leaves them on purpose. How a swap file's name is erased is each system's own
// (EraseSwapFileName).
#include "platform/platform.h"
#include "platform/open_files.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

std::vector<SwapFile*> openSwapFiles;

}  // namespace

void RegisterSwapFile(SwapFile& s) { openSwapFiles.push_back(&s); }

int CloseSwapFile(SwapFile& s, bool erase) {
    openSwapFiles.erase(std::remove(openSwapFiles.begin(), openSwapFiles.end(), &s), openSwapFiles.end());
    const int code = erase ? EraseSwapFileName(s) : 0;
    if (s.file.fd >= 0) ::close(s.file.fd);
    s.file.fd = -1;
    return code;
}

void KeepSwapFilesAtExit() {
    for (SwapFile* s : openSwapFiles) s->keepName = true;
}

void EraseSwapFilesAtExit() {
    for (SwapFile* s : openSwapFiles)
        if (!s->keepName) EraseSwapFileName(*s);
}
