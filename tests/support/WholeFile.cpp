/*
 * Streams a file into memory until it ends, without relying on its reported size.
 */
#include "support/WholeFile.h"

#include <fstream>
#include <sstream>

namespace es {

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace es
