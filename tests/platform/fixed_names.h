// fixed_names.h - the names the programs create, and the check that creating one never takes
// a longer name of the user's that shares its 8.3 form.
#pragma once

#include "platform/platform.h"
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>

inline const char* const UserFile = "the user's own data\r\n";

// A fixed name the programs create, the folder it lies in (relative to the temporary root),
// its host name there, and a longer host name that shares its 8.3 form.
struct FixedName {
    const char* name;
    const char* folder;
    const char* hostName;
    const char* longer;
};

inline void CreateWithLine(const std::string& dosName, int* error) {
    TextFile t;
    CreateText(t, dosName, DefaultTextBuffer, error);
    if (*error) return;
    WriteTextLine(t, "new");
    CloseText(t);
}

// Read, the 8.3 form still finds the longer name, exactly as before; tested for before
// creating, or created, it is not the longer name.
inline void ExpectALongerNameIsNeverTakenForTheFileCreated(const FixedName& c) {
    SCOPED_TRACE(std::string(c.name) + " beside " + c.longer);
    TempWorld world;
    const std::string dir = world.Path(c.folder);
    MakeDirs(dir);
    WriteFileBytes(dir + "/" + c.longer, UserFile);
    int error = -1;
    const std::string host = HostPath(c.name, &error);
    EXPECT_EQ(ShownHostPath(AbsoluteHostPath(host)), ShownHostPath(dir + "/" + c.longer));
    EXPECT_TRUE(FileExists(c.name));
    EXPECT_FALSE(FileExists(c.name, NameForms::NoShortForm));
    CreateWithLine(c.name, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/" + c.longer), UserFile);
    EXPECT_EQ(ReadFileBytes(dir + "/" + c.hostName), "new\r\n");
}
