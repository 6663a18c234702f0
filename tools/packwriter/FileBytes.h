// Whole-file reads and writes for the tools.
#pragma once

#include <string>
#include <vector>

namespace es {

// Reads the whole regular file into `out`; false when it cannot be opened or read or is longer
// than 4 GiB - 1, the most any pack, model or image of ours can be.
bool readFileBytes(const std::string& path, std::vector<unsigned char>& out);
// Writes `bytes` as the whole file, replacing it whole: the bytes go to "<path>.partial" first,
// which is then renamed to `path`. False when that fails, leaving whatever was at `path` as it was.
bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace es
