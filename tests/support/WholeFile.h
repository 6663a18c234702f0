// A file's whole content, for the tests' comparisons and searches.
#pragma once

#include <string>

namespace es {

// Every byte of the file (a /proc file too); empty when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace es
