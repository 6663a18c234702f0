#include "assetgen/Noise.h"

#include <algorithm>
#include <cmath>

namespace es {

namespace {

int32_t wrap(int32_t value, int32_t period) {
    if (period <= 0) return value;
    int32_t r = value % period;
    return r < 0 ? r + period : r;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(int32_t x, int32_t y, uint32_t seed) {
    return static_cast<float>(hash3(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float smoothStep(float v) { return smooth(std::min(1.0f, std::max(0.0f, v))); }

float valueNoise(float x, float y, int32_t periodX, int32_t periodY, uint32_t seed) {
    float fx = std::floor(x);
    float fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx);
    int32_t iy = static_cast<int32_t>(fy);
    float tx = smooth(x - fx);
    float ty = smooth(y - fy);
    int32_t x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    int32_t y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int32_t periodX, int32_t periodY, int32_t octaves,
                   uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int32_t o = 0; o < octaves; ++o) {
        sum += weight * valueNoise(x, y, periodX, periodY, seed + static_cast<uint32_t>(o) * 7919u);
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / total;
}

CellDistance cellNoise(float x, float y, int32_t periodX, int32_t periodY, uint32_t seed) {
    int32_t ix = static_cast<int32_t>(std::floor(x));
    int32_t iy = static_cast<int32_t>(std::floor(y));
    CellDistance result{1e9f, 1e9f, 0, 0};
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            int32_t cx = ix + dx, cy = iy + dy;
            int32_t wx = wrap(cx, periodX), wy = wrap(cy, periodY);
            float px = static_cast<float>(cx) + 0.15f + 0.7f * hashUnit(wx, wy, seed);
            float py = static_cast<float>(cy) + 0.15f + 0.7f * hashUnit(wx, wy, seed + 1u);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < result.nearest) {
                result.second = result.nearest;
                result.nearest = d;
                result.cellX = wx;
                result.cellY = wy;
            } else if (d < result.second) {
                result.second = d;
            }
        }
    }
    return result;
}

}  // namespace es
