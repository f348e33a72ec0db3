// host_process.h - inside platform/ only: what the command line and the process's end differ
// in between the systems (posix_process.cpp, win_process.cpp).
#pragma once

#include "platform/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name, as UTF-8.
std::vector<std::string> HostArguments(int argc, char** argv);
// An argument that asks for help on this system besides --help.
bool IsHostHelpOption(std::string_view arg);
// What --help prints before the options every program takes.
std::string HostUsage(const CommandLine& line);
// `utf8` onto standard output or standard error, written through at once.
void WriteStreamText(std::FILE* stream, std::string_view utf8);
