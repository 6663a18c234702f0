// PNG images become TGA entries: Windows decodes picture entries through its own picture loader,
// which reads no PNG, so a PNG entry would load on Linux only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kvrpack/ImageProbe.h"

namespace es {

// Converts the PNG file `png` into a TGA file, bottom row first as the saver reads it. A PNG with
// an alpha channel (or a transparent colour) becomes 32 bits and keeps its alpha, which the entry's
// alpha mode then no longer changes; an opaque one becomes 24 bits, except that with the
// brightness mode its alpha is worked out now, as a picture entry would give it (three times the
// brightest channel), and stored in 32 bits, since a TGA entry's brightness takes the channel once.
// `note` says what became of the picture. False with `failure` set when libpng cannot read it.
bool pngToTga(const std::vector<unsigned char>& png, uint32_t alphaMode,
              std::vector<unsigned char>& tga, ImageSize& size, std::string& note,
              std::string& failure);

}  // namespace es
