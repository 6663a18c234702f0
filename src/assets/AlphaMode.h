// The alpha rules of pack entries and program bitmaps, for images without alpha of their own.
#pragma once

#include <algorithm>
#include <cstdint>

#include "assets/PackFile.h"

namespace es {

// Colour key against `key` (red, green, blue), brightness times `brightnessGain` capped at 255,
// or opaque. Textures from TGA images and bitmaps use a gain of 1; compressed pictures use 3.
inline unsigned char alphaFor(int32_t mode, unsigned char r, unsigned char g, unsigned char b,
                              const unsigned char* key, int brightnessGain) {
    if (mode == kAlphaColourKey) {
        return r == key[0] && g == key[1] && b == key[2] ? 0 : 255;
    }
    if (mode == kAlphaBrightness) {
        int brightest = std::max({r, g, b});
        return static_cast<unsigned char>(std::min(brightest * brightnessGain, 255));
    }
    return 255;
}

}  // namespace es
