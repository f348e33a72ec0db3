// environment.h - the process's environment: read by the platform layer (the drives, the
// printer) and the toolkit's search along PATH, set by tests that give a program its drives
// and printer (the programs themselves only read it).
#pragma once

#include <string>

// The value of an environment variable as UTF-8 ("" when unset or empty).
std::string HostVariable(const char* name);
void SetHostVariable(const std::string& name, const std::string& value);
void UnsetHostVariable(const std::string& name);
