// The C run time's environment, which the programs read (UTF-8 values, UTF-16 underneath).
#include "platform/environment.h"
#include "platform/win_host.h"

#include <cstdlib>

std::string HostVariable(const char* name) {
    const wchar_t* value = _wgetenv(WideOf(name).c_str());
    return value ? Utf8Of(value) : "";
}

void SetHostVariable(const std::string& name, const std::string& value) {
    _wputenv_s(WideOf(name).c_str(), WideOf(value).c_str());
}

// An empty value removes the variable.
void UnsetHostVariable(const std::string& name) { _wputenv_s(WideOf(name).c_str(), L""); }
