#include "assetgen/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace es {

namespace {

uint8_t toByte(float v) {
    v = std::min(1.0f, std::max(0.0f, v));
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

Colour mix(Colour a, Colour b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(Colour c, float factor) { return Colour{c.r * factor, c.g * factor, c.b * factor}; }

Colour rgb(int r, int g, int b) {
    return Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                  static_cast<float>(b) / 255.0f};
}

Image::Image(int32_t w, int32_t h, int32_t c)
    : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {
    if (c == 4) {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    }
}

void Image::set(int32_t x, int32_t y, Colour c, float alpha) {
    uint8_t* p = at(x, y);
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    if (channels == 4) p[3] = toByte(alpha);
}

Colour Image::get(int32_t x, int32_t y) const {
    const uint8_t* p = at(x, y);
    return Colour{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

Colour Image::sample(float s, float t) const {
    float fx = s * static_cast<float>(width) - 0.5f, fy = t * static_cast<float>(height) - 0.5f;
    float x0 = std::floor(fx), y0 = std::floor(fy);
    float ax = fx - x0, ay = fy - y0;
    auto wrapped = [](float v, int32_t size) {
        int32_t i = static_cast<int32_t>(v) % size;
        return i < 0 ? i + size : i;
    };
    int32_t xa = wrapped(x0, width), xb = (xa + 1) % width;
    int32_t ya = wrapped(y0, height), yb = (ya + 1) % height;
    Colour top = mix(get(xa, ya), get(xb, ya), ax), bottom = mix(get(xa, yb), get(xb, yb), ax);
    return mix(top, bottom, ay);
}

void Image::blend(int32_t x, int32_t y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f) return;
    uint8_t* p = at(x, y);
    float alpha = channels == 4 ? p[3] / 255.0f : 1.0f;
    set(x, y, mix(get(x, y), c, std::min(1.0f, coverage)),
        std::max(alpha, std::min(1.0f, coverage)));
}

std::vector<uint8_t> Image::bottomUpRows() const {
    std::vector<uint8_t> out(pixels.size());
    size_t row = static_cast<size_t>(width) * channels;
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(&out[static_cast<size_t>(height - 1 - y) * row],
                    &pixels[static_cast<size_t>(y) * row], row);
    }
    return out;
}

}  // namespace es
