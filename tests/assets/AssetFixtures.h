// Byte-level helpers for the asset reader tests: files in a temporary folder and little-endian
// patches of bytes made by the real writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/LittleEndian.h"
#include "packwriter/FileBytes.h"
#include "support/TempFolder.h"

namespace es::test {

inline void putU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    writeU32(bytes.data() + at, value);
}

inline void putU16(std::vector<unsigned char>& bytes, size_t at, uint16_t value) {
    writeU16(bytes.data() + at, value);
}

// Writes `bytes` as `name` in `folder` and gives its path.
inline std::string writeFixture(const TempFolder& folder, const std::string& name,
                                const std::vector<unsigned char>& bytes) {
    std::string path = folder.file(name);
    writeFileBytes(path, bytes);
    return path;
}

}  // namespace es::test
