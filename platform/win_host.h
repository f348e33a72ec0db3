// win_host.h - inside platform/ only: host names and errors on Windows (win_host.cpp). Host
// paths travel as UTF-8 through the portable code and become UTF-16 at the system's calls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::wstring WideOf(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);
// A Windows error as the DOS code the programs report (2, 3, 4, 5; others 5).
int DosErrorFromWindows(DWORD error);
// The system's own words for a Windows error (English where the system speaks it), UTF-8.
std::string WindowsReason(DWORD error);
// The name (without folder) is a device's: CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with
// any extension.
bool IsDeviceName(std::wstring_view fileName);
// Text (UTF-8) on a console as its characters, in pieces the console takes at once; false
// with GetLastError set when the console refused a piece.
bool WriteConsoleText(HANDLE console, std::string_view utf8);
