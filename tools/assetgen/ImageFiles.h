// Encoders for the Windows picture files: 24-bit BMP (the resource bitmaps) and ICO (the program
// icon). TGA and pack files come from the pack writers, JPEG from the platform's picture files.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/Image.h"

namespace es {

// Uncompressed 24-bit BMP (bottom-up rows padded to four bytes) of an RGB image.
std::vector<uint8_t> encodeBmp(const Image& image);
// An icon file holding each RGBA image (square, at most 256 pixels) as a 32-bit DIB entry with
// its transparency mask.
std::vector<uint8_t> encodeIco(const std::vector<Image>& images);

}  // namespace es
