// win_posix.h - the three POSIX calls the toolkit above platform/ makes that mingw-w64 lacks:
// memmem, pread and pwrite. The Windows build puts this header in front of every source file
// (CMakeLists.txt), so that code is the same source on both systems. pread and pwrite take
// the descriptors HostFile holds: C run-time descriptors over Windows file handles.
#pragma once

#include <cstddef>
#include <sys/types.h>

void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength);
ssize_t pread(int fd, void* buffer, size_t n, off_t offset);
ssize_t pwrite(int fd, const void* buffer, size_t n, off_t offset);
