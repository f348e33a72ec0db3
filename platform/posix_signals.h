// posix_signals.h - inside platform/ (and its tests) only: the wait on a descriptor that a
// terminating signal ends, for Linux's file calls and printer (posix_signals.cpp). The Windows
// console's files are disk files, which are always ready, and its waits are on handles.
#pragma once

#include <csignal>
#include <poll.h>

// Waits until fd is ready for `events` (POLLIN, POLLOUT) or timeoutMs (-1: no limit) have
// passed; true when it is ready. A terminating signal, also one that came just before the
// wait, ends the program instead. With fd -1 it is a pause that a signal cuts short.
bool WaitForDescriptor(int fd, short events, int timeoutMs);
// The same for several descriptors at once (a print command's input and its error output):
// each one's revents says what it is ready for; the number ready, 0 when the time ran out.
int WaitForDescriptors(pollfd* fds, int count, int timeoutMs);
// The terminating signals as one set, also for a short stretch of work that must not be cut
// in the middle (a file replaced through a new one beside it), which blocks them meanwhile.
sigset_t TerminatingSignalSet();
