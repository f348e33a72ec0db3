// The disk-backed array's swap file, as both systems have it: a private copy of what the viewer
// shows, under its name only where that is safe (the system decides: posix_swap_file.cpp,
// win_swap_file.cpp), else without a name anyone else can reach. Every way out of the program
// erases the swap files still open (their names only while they still refer to them), unless
// the program leaves them on purpose.
#include "platform/platform.h"
#include "platform/explain.h"
#include "platform/open_files.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

std::vector<SwapFile*> openSwapFiles;

int EraseSwapFileName(SwapFile& s) {
    if (!s.named) return 0;
    s.named = false;
    return RemoveSwapFileName(s);
}

}  // namespace

void CreateSwapFile(SwapFile& s, std::string_view dosName, int* error) {
    *error = 0;
    s.file.fd = -1;
    int pathError = 0;
    const std::string host = HostPath(dosName, &pathError, NameForms::NoShortForm);
    if (pathError) {
        *error = pathError;
        return NoteHandedOver([&] { NoteUnresolvedName("create", dosName); });
    }
    MakeSwapFile(s, dosName, host, error);
}

void AdoptSwapFile(SwapFile& s, int fd, bool named, const std::string& host, std::string_view dosName) {
    s.file.fd = fd;
    s.file.name = std::string(dosName);
    s.file.hostPath = named ? host : "";
    s.named = named;
    s.keepName = false;
    openSwapFiles.push_back(&s);
}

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
