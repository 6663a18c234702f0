// A picture being painted by the generator: 8-bit channels, RGB or RGBA, rows top row first (the
// way pictures are drawn). Texture coordinates of the generated models follow the same sense:
// s runs right and the file's t runs down the picture, which is what the saver's readers and its
// 1 - t drawing expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace es {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

Colour mix(Colour a, Colour b, float t);
Colour scaled(Colour c, float factor);
Colour rgb(int r, int g, int b);

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 3;  // 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int32_t w, int32_t h, int32_t c);

    uint8_t* at(int32_t x, int32_t y) {
        return &pixels[(static_cast<size_t>(y) * width + x) * channels];
    }
    const uint8_t* at(int32_t x, int32_t y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * channels];
    }
    // Stores a colour (channels clamped to 0..1) and, for RGBA, an alpha.
    void set(int32_t x, int32_t y, Colour c, float alpha = 1.0f);
    Colour get(int32_t x, int32_t y) const;
    // Bilinear sample at texture coordinates (s right, t down), the picture repeating both ways.
    Colour sample(float s, float t) const;
    // Blends a colour over the pixel with the given coverage (0 keeps it, 1 replaces it).
    void blend(int32_t x, int32_t y, Colour c, float coverage);
    // The rows in the opposite order: bottom row first, as TGA and BMP files and OpenGL store them.
    std::vector<uint8_t> bottomUpRows() const;
};

}  // namespace es
