// open_files.h - inside platform/ only: the seam between the file layer, which is the same on
// either system (files.cpp, swap_file.cpp), and each system's own calls on its files
// (posix_files.cpp, posix_swap_file.cpp; win_files.cpp, win_swap_file.cpp). Open files are C
// run-time descriptors on both.
#pragma once

#include "platform/platform.h"

#include <sys/types.h>

// The system's: a descriptor for `host` opened as `mode` asks (Create holds the file against
// other runs and only then truncates it; only a regular file is taken), or the DOS code of the
// refusal with what failed noted for the explanation.
int OpenHostDescriptor(std::string_view dosName, const std::string& host, OpenMode mode, int& fd);
// The system's: `host` opened for reading when it is a regular file there, else -1 with
// nothing noted (a first try, which the full look-up follows when it fails).
int TryOpenForReading(const std::string& host);
// The system's: a second descriptor of the open file behind `fd` (-1 when none can be made),
// which keeps the hold that creating took (a lock, or the sharing refused to others) while it
// stays open; no program this one starts inherits it.
int HoldingDescriptor(int fd);
// The system's transfers on an open descriptor: one read or write (at `position`, or at the
// descriptor's own position), made again where the system asks for that; the bytes moved, or
// -1 with errno set for a failure that stays.
ssize_t ReadSome(int fd, void* buffer, size_t n);
ssize_t WriteSome(int fd, const void* buffer, size_t n);
ssize_t ReadSomeAt(int fd, void* buffer, size_t n, int64_t position);
ssize_t WriteSomeAt(int fd, const void* buffer, size_t n, int64_t position);

// The system's half of CreateSwapFile: the swap file for `host` (the name resolved already)
// made and handed to AdoptSwapFile, or *error set and what failed noted and handed over.
void MakeSwapFile(SwapFile& s, std::string_view dosName, const std::string& host, int* error);
// A newly made swap file, `named` when it lies under `host`, on the list the exit steps erase.
// s.device and s.inode are the system's to set first.
void AdoptSwapFile(SwapFile& s, int fd, bool named, const std::string& host, std::string_view dosName);
// The system's: removes a swap file's name while it is still this file's (0, or the DOS code
// of the failure).
int RemoveSwapFileName(const SwapFile& s);
