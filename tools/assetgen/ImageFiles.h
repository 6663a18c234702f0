// Encoders for the picture files that are not the saver's own formats: JPEG (the compressed
// texture kind, through libjpeg-turbo), 24-bit BMP (the resource bitmaps) and ICO (the program
// icon). TGA and pack files come from the pack writers.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/Image.h"

namespace es {

// Baseline JPEG of an RGB image, with a JFIF density of 96 dots per inch so that a picture
// service that sizes by density gives one texel per pixel on a 96 dpi screen.
bool encodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out);
// Uncompressed 24-bit BMP (bottom-up rows padded to four bytes) of an RGB image.
std::vector<uint8_t> encodeBmp(const Image& image);
// An icon file holding each RGBA image (square, at most 256 pixels) as a 32-bit DIB entry with
// its transparency mask.
std::vector<uint8_t> encodeIco(const std::vector<Image>& images);

}  // namespace es
