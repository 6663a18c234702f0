// Writes asset packs ("KVRF" files): a 24-byte header, the directory right after it, then every
// entry's bytes in the order added. Reserved fields are zero and `sizeCheck` holds the complement
// of the file length, so the saver's pack reader accepts the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/PackFile.h"

namespace es {

// One entry: `type` and `alphaMode` as the directory stores them (kEntryTga, kEntryCompressed and
// kAlphaColourKey, kAlphaBrightness of assets/PackFile.h; the model's entry takes 0 and 0).
struct PackWriterEntry {
    uint32_t type = 0;
    uint32_t alphaMode = 0;
    std::vector<unsigned char> bytes;
};

struct PackWriter {
    // In pack order: the MS3D model first, then the texture of material i as entry i + 1.
    std::vector<PackWriterEntry> entries;

    void add(uint32_t type, uint32_t alphaMode, std::vector<unsigned char> bytes);
    // Lays the whole pack out in `out` (replacing its contents). False when the pack would not fit
    // the format's 32-bit sizes and offsets.
    bool write(std::vector<unsigned char>& out) const;
    // Writes the pack to `path`; false when it cannot be laid out or the file cannot be written.
    bool writeFile(const std::string& path) const;
};

}  // namespace es
