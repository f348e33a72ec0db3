// dos_names.h - inside platform/ only: how DOS compares file names, for the name lookup of
// either system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Names longer than this are cut to it before use.
inline constexpr size_t MaxFileName = 79;

// DOS compares names in MIK's upper case (UpCaseText) and sees a longer host name under its
// 8.3 form (ShortElement), both in platform.h for the toolkit too.
// The components of a DOS path, split at '\\' and '/'; empty ones dropped.
std::vector<std::string> SplitComponents(std::string_view rest);
