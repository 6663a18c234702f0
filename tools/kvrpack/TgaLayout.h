// The TGA header fields the saver's reader is strict about, and the rewriting that makes another
// program's TGA read as it shows there: the saver refuses an image ID or an origin, and takes the
// rows in file order as bottom to top whatever the descriptor says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kvrpack/ImageProbe.h"

namespace es {

struct ToolPlatform;

constexpr size_t kTgaHeaderSize = 18;

struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t originX = 0;
    uint16_t originY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t descriptor = 0;

    // False when fewer than kTgaHeaderSize bytes are given.
    bool read(const unsigned char* bytes, size_t count);
    bool rightToLeft() const { return (descriptor & 0x10) != 0; }
    bool topToBottom() const { return (descriptor & 0x20) != 0; }
    // "image type 2, 16 x 16 pixels at 24 bits per pixel, no image ID, no colour map, origin
    // (0, 0), rows bottom to top, left to right".
    std::string describe() const;
    // "" for bottom-left, else how the descriptor orders the pixels ("top to bottom", ...).
    std::string orientationFault() const;
    // Why the saver's reader refuses the size or depth, which it reports only as "Invalid texture
    // information": "4097 × 1 pixels: wider than the 4096 the saver draws"; "" when it takes them.
    std::string infoFault() const;
};

// The saver's reader message for a TGA it refused, and the reason where the header shows one
// (infoFault): "Invalid texture information (4097 × 1 pixels: wider than ...)".
std::string tgaRefusal(const std::string& message, const unsigned char* head, size_t count);

// Makes `bytes`, a TGA file, one that the saver reads and shows as other programs do: an image ID
// and an origin are dropped and pixels stored top to bottom or right to left are rewritten bottom
// to top and left to right (the encoding kept). What was changed goes into `changes`; a file that
// needs none is left byte for byte. False with `failure` the saver's reader message when the
// image cannot be read even so.
bool prepareTga(std::vector<unsigned char>& bytes, ToolPlatform& platform, ImageSize& size,
                std::vector<std::string>& changes, std::string& failure);

}  // namespace es
