// dos_names.h - inside platform/ only: how DOS compares file names, for the name lookup of
// either system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A name character as DOS compares it: ASCII and MIK's Cyrillic letters in upper case.
uint8_t FoldForNames(uint8_t c);
std::string FoldName(std::string_view mik);
// The 8.3 form under which DOS would see a longer host name: first 8 name and 3 extension
// characters, upper case.
std::string ShortForm(const std::string& mikName);
// The components of a DOS path, split at '\\' and '/'; empty ones dropped.
std::vector<std::string> SplitComponents(std::string_view rest);
