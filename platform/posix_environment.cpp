// The environment on Linux: bytes, which the programs take for UTF-8.
#include "platform/environment.h"

#include <cstdlib>

std::string HostVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void SetHostVariable(const std::string& name, const std::string& value) {
    setenv(name.c_str(), value.c_str(), 1);
}

void UnsetHostVariable(const std::string& name) { unsetenv(name.c_str()); }
