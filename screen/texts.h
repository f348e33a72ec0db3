// texts.h - the toolkit's own screen texts, in MIK.
#pragma once

#include "platform/platform.h"

#include <string>

// Shown by the number entry in place of its prompt and field when they span enough cells
// for it; the 34 characters fit the smallest such span.
inline const std::string& BadNumberText() { return MIK("Невалидно число. Натисни клавиш..."); }
// The pick list's mark in its bottom frame while entries lie below the window.
inline const std::string& MoreMark() { return MIK("  за още  "); }
