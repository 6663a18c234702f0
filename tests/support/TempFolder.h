// Fresh folders for the tests' files, below the test temporary folder ($TEST_TMPDIR, else /tmp).
#pragma once

#include <string>

namespace es {

// Makes <temporary folder>/<prefix>-XXXXXX with a unique ending; its path, or empty when it
// cannot be made.
std::string makeTempFolder(const std::string& prefix);
// Removes the folder and everything in it; nothing for an empty path.
void removeTempFolder(const std::string& path);

// A fresh folder, removed with everything in it with the object. `path` is empty when the folder
// could not be made.
struct TempFolder {
    std::string path;

    explicit TempFolder(const std::string& prefix = "emberspire-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return path + "/" + name; }
};

}  // namespace es
