// Where the running program and its data are: the one place /proc/self/exe is read.
#pragma once

#include <string>

namespace es {

// The folder of the running program, without a trailing separator; empty, with errno set, when
// unknown.
std::string programFolder();

// The data folder used when the settings name none, ending with the separator: the build's data
// folder (<build>/data/) for a program run from a build folder's bin/, else the installed one
// beside the program's prefix (<prefix>/share/emberspire/), else the installed one of the
// configured prefix.
std::string defaultDataFolder();

}  // namespace es
