// Reads the shipped packs for the content tests: the directory, every entry's bytes and the
// model of entry 0, through the saver's own pack and MS3D readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/Ms3dModel.h"
#include "assets/PackFile.h"
#include "support/RecordingPlatform.h"
#include "support/ShippedData.h"

namespace es::test {

struct ShippedPack {
    std::vector<PackEntry> entries;
    std::vector<std::vector<unsigned char>> bytes;  // per entry
    Ms3dModel model;
};

// Loads `name` (for example "d.kvr") from the shipped data folder (shippedData()); false when it
// cannot be read.
bool loadShippedPack(const std::string& name, RecordingPlatform& platform, ShippedPack& pack);

// Width and height of a texture entry (TGA or JPEG), its TGA image type (2 or 10) or 0 for a
// JPEG, and its bits per pixel (TGA only). False when the entry is neither.
struct TextureInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tgaType = 0;
    uint32_t bitsPerPixel = 0;
    bool jpeg = false;
};
bool textureInfo(const PackEntry& entry, const std::vector<unsigned char>& bytes,
                 TextureInfo& info);

}  // namespace es::test
