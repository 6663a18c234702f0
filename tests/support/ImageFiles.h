// Compressed picture fixtures for tests, from pixels given top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace es::test {

// `pixels` holds `channels` bytes a pixel: 1 grey, 3 RGB or 4 RGBA.
std::vector<unsigned char> encodePng(const unsigned char* pixels, int32_t width, int32_t height,
                                     int channels = 3, bool interlaced = false);
// RGB at quality 100 without chroma subsampling, so flat colours come back within a unit or two.
std::vector<unsigned char> encodeJpeg(const unsigned char* rgb, int32_t width, int32_t height);

}  // namespace es::test
