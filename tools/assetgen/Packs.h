// Assembles the shipped files from the generators: the three packs, the help page and the
// resource pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/Image.h"

namespace es {

struct PackWriter;

// How a texture is stored in a pack: the three kinds the saver reads.
enum class TextureKind { Tga24, TgaRle32, Jpeg };
// The alpha mode of an opaque texture (any mode but colour key and brightness).
constexpr uint32_t kAlphaOpaque = 0;

// Appends one texture entry; an RGB image stored as 32-bit TGA gets an opaque alpha channel.
bool addTexture(PackWriter& pack, const Image& image, TextureKind kind, uint32_t alphaMode);

bool makeDragonPack(std::vector<uint8_t>& out);
bool makeCityPack(std::vector<uint8_t>& out);
bool makeSkyPack(std::vector<uint8_t>& out);

// Writes c.kvr, b1.kvr, d.kvr and readme.htm into dataDir and 106.bmp, 107.bmp and
// emberspire.ico into resourceDir (both must exist). False, with a message on stderr, when any
// file cannot be made or written.
bool generateAll(const std::string& dataDir, const std::string& resourceDir);

}  // namespace es
