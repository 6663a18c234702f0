// Compressed picture fixtures for tests, made with libpng and libjpeg from RGB pixels given top
// row first.
#pragma once

#include <cstdint>
#include <vector>

namespace es::test {

std::vector<unsigned char> encodePng(const unsigned char* rgb, int32_t width, int32_t height);
// Quality 100 without chroma subsampling, so flat colours come back within a unit or two.
std::vector<unsigned char> encodeJpeg(const unsigned char* rgb, int32_t width, int32_t height);

}  // namespace es::test
