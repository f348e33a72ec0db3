// open_files.h - inside platform/ only: what opening a file shares with the rest of the file
// layer, on either system.
#pragma once

#include "platform/platform.h"

// Either tells the caller (error non-null) or ends the run with the code.
void Fail(int code, int* error);
// Puts a newly opened file on the list the exit steps close.
void RegisterOpenFile(HostFile& f);
// Puts a newly made swap file on the list the exit steps erase.
void RegisterSwapFile(SwapFile& s);
// Erases a swap file's name while it is still this file's (0, or the DOS code of the failure).
int EraseSwapFileName(SwapFile& s);
