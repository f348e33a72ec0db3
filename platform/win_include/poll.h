// poll.h for the Windows build: the event names the file layer hands to WaitForDescriptor.
// There is nothing to poll on Windows: a disk file is always ready (win_control.cpp).
#pragma once

#ifndef POLLIN
#define POLLIN 0x0001
#define POLLOUT 0x0004
#endif
