// open_files.h - inside platform/ only: the seam between the file layer, which is the same on
// either system (files.cpp), and each system's own calls on its files (posix_files.cpp,
// win_files.cpp). Open files are C run-time descriptors on both.
#pragma once

#include "platform/platform.h"

#include <sys/types.h>

// The system's: a descriptor for `host` opened as `mode` asks (Create truncates, only a regular
// file is taken), or the DOS code of the refusal with what failed noted for the explanation.
int OpenHostDescriptor(std::string_view dosName, const std::string& host, OpenMode mode, int& fd);
// The system's transfers on an open descriptor: one read or write (at `position`, or at the
// descriptor's own position), made again where the system asks for that; the bytes moved, or
// -1 with errno set for a failure that stays.
ssize_t ReadSome(int fd, void* buffer, size_t n);
ssize_t WriteSome(int fd, const void* buffer, size_t n);
ssize_t ReadSomeAt(int fd, void* buffer, size_t n, int64_t position);
ssize_t WriteSomeAt(int fd, const void* buffer, size_t n, int64_t position);

// Puts a newly made swap file on the list the exit steps erase.
void RegisterSwapFile(SwapFile& s);
// Erases a swap file's name while it is still this file's (0, or the DOS code of the failure).
int EraseSwapFileName(SwapFile& s);
