// environment.h - setting the process's environment, for tests that give a program its drives
// and printer (the programs themselves only read it).
#pragma once

#include <string>

void SetHostVariable(const std::string& name, const std::string& value);
void UnsetHostVariable(const std::string& name);
