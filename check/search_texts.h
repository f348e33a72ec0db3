// search_texts.h - the owner search's status and hit-line texts, in MIK.
#pragma once

#include "platform/platform.h"

namespace texts {
inline const std::string& MainFilesStatus() { return MIK("Проверяват се основни преписки"); }
inline const std::string& NotaryFilesStatus() { return MIK("Проверяват се преписки за нот. актове"); }
inline const std::string& AreaStatus() { return MIK("Проверява се землище "); }
// What follows the owner's name and EGN in a hit line: where the record was found.
inline const std::string& MainFileHit() { return MIK(" преписка "); }
inline const std::string& NotaryFileHit() { return MIK(" молба за НА "); }
inline const std::string& AreaHit() { return MIK(" землище "); }
}  // namespace texts
