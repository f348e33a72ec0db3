// Setting the environment on Linux.
#include "platform/environment.h"

#include <cstdlib>

void SetHostVariable(const std::string& name, const std::string& value) {
    setenv(name.c_str(), value.c_str(), 1);
}

void UnsetHostVariable(const std::string& name) { unsetenv(name.c_str()); }
