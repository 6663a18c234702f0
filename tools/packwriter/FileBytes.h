// Whole-file reads and writes for the tools.
#pragma once

#include <string>
#include <vector>

namespace es {

// Reads the whole regular file into `out`; false when it cannot be opened or read or is longer
// than 4 GiB - 1, the most any pack, model or image of ours can be.
bool readFileBytes(const std::string& path, std::vector<unsigned char>& out);
// The file that writing `path` puts in place or replaces: `target` is `path` itself, or the file
// its symbolic links lead to when they can be followed. False when that is neither a regular file
// nor nothing at all (a folder, a device, a FIFO), and for a link to nothing or a loop of links:
// such a path is never written.
bool writeTarget(const std::string& path, std::string& target);
// Writes `bytes` as the whole file, replacing it whole: the bytes go to "<target>.partial" first,
// which is then renamed over writeTarget's target, so a symbolic link stays one and the file it
// leads to is replaced, keeping its permissions. False when that fails or writeTarget refuses the
// path, leaving whatever was there as it was.
bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace es
