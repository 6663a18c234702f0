// Reader of uncompressed (type 2) and run-length (type 10) true-colour TGA images at 24 or 32
// bits, into a TextureEntry's pixels in RGB(A) order, rows in file order. Every failure shows one
// message box and leaves `pixels` null.
#pragma once

#include <istream>

#include "assets/TextureEntry.h"

namespace es {

// `stream` positioned at the image's first byte; null or an unopened file counts as missing.
bool readTga(TextureEntry& texture, std::istream* stream);
// Both read the header's last 6 bytes and the pixel data from the current position.
bool readTgaUncompressed(TextureEntry& texture, std::istream* stream);
bool readTgaRle(TextureEntry& texture, std::istream* stream);

}  // namespace es
