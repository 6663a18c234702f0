// Writes true-colour TGA images: type 2 (uncompressed) or type 10 (run-length encoded), 24 or 32
// bits per pixel, with an empty image ID, no colour map and origin (0, 0), as the saver's TGA
// reader accepts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace es {

enum class TgaEncoding { Uncompressed, RunLength };

// `pixels` holds `width` × `height` pixels of red, green, blue (and alpha at 32 bits per pixel),
// rows packed, first row first: the order the saver's reader delivers, so writing then reading
// gives the same buffer. The image descriptor names a bottom-left origin, so other tools show the
// first row at the bottom, as OpenGL does. The run-length encoder treats the image as one stream
// of pixels: packets may run across rows, and runs of two or more equal pixels become run packets.
// Fails (leaving `out` empty) when width or height is 0 or above 65535, bitsPerPixel is neither 24
// nor 32, or pixels is null.
bool writeTga(const unsigned char* pixels, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
              TgaEncoding encoding, std::vector<unsigned char>& out);
bool writeTgaFile(const std::string& path, const unsigned char* pixels, uint32_t width,
                  uint32_t height, uint32_t bitsPerPixel, TgaEncoding encoding);

}  // namespace es
