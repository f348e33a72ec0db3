// run_state.h - the globals of the check programs that only one of their files works with,
// gathered here so that ResetRunState, the one reset point, clears them with the rest.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>

// listcheck's driver: the Social Care list, the protocol and the person being looked up.
struct ListCheckData {
    TextFile socialCareList;
    TextFile protocolFile;
    std::string listEgn;    // columns 1-10 as read, blanks included
    std::string listName;   // columns 11-60 as read
    int32_t personCount = 0;
    int32_t personNo = 0;
};
inline ListCheckData ListCheck;

// The "CONFIG" listing, open only while LoadAreaList writes it.
inline TextFile configListing;
