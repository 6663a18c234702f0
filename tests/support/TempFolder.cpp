/*
 * Makes and removes scratch folders; the TempFolder object calls the two free functions from its
 * constructor and destructor.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace es {

std::string makeTempFolder(const std::string& prefix) {
    std::string pattern = testing::TempDir() + prefix + "-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern then holds the real path.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void removeTempFolder(const std::string& path) {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

TempFolder::TempFolder(const std::string& prefix) : path(makeTempFolder(prefix)) {}

TempFolder::~TempFolder() { removeTempFolder(path); }

}  // namespace es
