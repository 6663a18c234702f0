#include <algorithm>
#include <cmath>
#include <vector>

#include "assetgen/Dragon.h"
#include "assetgen/Noise.h"

namespace es {

namespace {

using namespace dragon_atlas;

constexpr int32_t kSize = 512;

struct Palette {
    const char* name;
    Colour back;   // scales on the back
    Colour shine;  // the lit middle of a scale
    Colour belly;  // belly plates
    Colour membrane;
    Colour vein;
    Colour horn;  // horn and claw tips
    Colour eye;
    Colour mouth;
};

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float smooth(float a, float b, float x) {
    float t = clamp01((x - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}

// Paints each texel of an atlas rectangle with the colour paint(u, v, texel) gives: u and v run
// through the texel centres from 0 to 1 over the rectangle, texel counts its texels row by row.
template <typename Paint>
void paintRect(Image& img, const UvRect& rect, Paint paint) {
    int32_t x0 = static_cast<int32_t>(rect.s0 * kSize), x1 = static_cast<int32_t>(rect.s1 * kSize);
    int32_t y0 = static_cast<int32_t>(rect.t0 * kSize), y1 = static_cast<int32_t>(rect.t1 * kSize);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            float u = (x - x0 + 0.5f) / (x1 - x0);
            float v = (y - y0 + 0.5f) / (y1 - y0);
            img.set(x, y, paint(u, v, static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)));
        }
    }
}

// Overlapping scales: a cellular pattern, lit in the middle of each cell, with a dark rim.
Colour scales(const Palette& p, float x, float y, int32_t periodX, int32_t periodY, uint32_t seed) {
    CellDistance cell = cellNoise(x, y, periodX, periodY, seed);
    float rim = smooth(0.0f, 0.12f, cell.second - cell.nearest);
    float variation = hashUnit(cell.cellX, cell.cellY, seed + 5u);
    Colour c =
        mix(p.back, p.shine, clamp01(0.65f - cell.nearest * 0.8f) * (0.6f + 0.5f * variation));
    return scaled(c, 0.45f + 0.55f * rim);
}

// Belly plates: bands across the length, each shaded from its front edge to its back edge.
Colour plates(const Palette& p, float along, float around) {
    float band = along - std::floor(along);
    float shade = 0.75f + 0.3f * std::sin(band * static_cast<float>(M_PI));
    float seam = smooth(0.0f, 0.08f, band) * smooth(1.0f, 0.92f, band);
    float edge = smooth(0.0f, 0.15f, 1.0f - std::fabs(around));
    return scaled(p.belly, shade * (0.35f + 0.65f * seam) * (0.7f + 0.3f * edge));
}

void paintBody(Image& img, const Palette& p) {
    paintRect(img, kBodyRect, [&](float u, float v, size_t) {
        // Round the body u runs back, left flank, belly (u = 0.5), right flank, back.
        float fromBelly = std::fabs(u - 0.5f) * 2.0f;
        Colour skin = scales(p, u * 32.0f, v * 72.0f, 32, 72, 11u);
        float dorsal = smooth(0.85f, 1.0f, fromBelly);
        skin = scaled(skin, 1.0f - 0.35f * dorsal);
        float bellyWeight = smooth(0.42f, 0.3f, fromBelly);
        Colour belly = plates(p, v * 60.0f, (u - 0.5f) / 0.21f);
        Colour c = mix(skin, belly, bellyWeight);
        float mottling = fractalNoise(u * 8.0f, v * 16.0f, 8, 16, 3, 21u);
        c = scaled(c, 0.85f + 0.3f * mottling);
        return c;
    });
}

void paintHead(Image& img, const Palette& p) {
    paintRect(img, kHeadRect, [&](float u, float v, size_t) {
        float fromMouth = std::fabs(u - 0.5f) * 2.0f;
        Colour skin = scales(p, u * 20.0f, v * 30.0f, 20, 30, 31u);
        // The lower jaw (v above 0.58) turns to belly colour under the chin.
        if (v > 0.58f) skin = mix(skin, plates(p, v * 24.0f, 0.0f), smooth(0.75f, 1.0f, fromMouth));
        // Inside of the mouth where the two jaws meet, with a lighter gum line.
        float mouth = smooth(0.3f, 0.22f, fromMouth);
        Colour c = mix(skin, p.mouth, mouth);
        c = mix(c, scaled(p.mouth, 1.6f),
                smooth(0.3f, 0.27f, fromMouth) * smooth(0.2f, 0.27f, fromMouth));
        return c;
    });
}

void paintEye(Image& img, const Palette& p) {
    paintRect(img, kEyeRect, [&](float u, float v, size_t) {
        // Slit pupils face both sides of the sphere (u = 0 and u = 0.5).
        float du = std::min(std::fabs(u - 0.5f), std::min(u, 1.0f - u));
        float pupil = smooth(0.035f, 0.015f, du) * smooth(0.1f, 0.3f, std::min(v, 1.0f - v));
        float glow = 0.8f + 0.4f * (1.0f - std::fabs(v - 0.5f) * 2.0f);
        return scaled(mix(p.eye, Colour{0.02f, 0.01f, 0.0f}, pupil), glow);
    });
}

void paintLimb(Image& img, const Palette& p) {
    paintRect(img, kLimbRect, [&](float u, float v, size_t) {
        Colour c = scales(p, u * 12.0f, v * 14.0f, 12, 14, 41u);
        float underside = smooth(0.3f, 0.0f, std::fabs(u - 0.5f));
        return mix(scaled(c, 0.85f), p.belly, 0.5f * underside);
    });
}

void paintHorn(Image& img, const Palette& p) {
    paintRect(img, kHornRect, [&](float u, float v, size_t) {
        float ridges =
            0.85f +
            0.15f * std::sin(v * 60.0f + fractalNoise(u * 4.0f, v * 4.0f, 4, 4, 2, 51u) * 4.0f);
        Colour base = scaled(p.back, 0.7f);
        return scaled(mix(base, p.horn, smooth(0.0f, 0.8f, v)), ridges);
    });
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    float cx = ax + dx * t - px, cy = ay + dy * t - py;
    return std::sqrt(cx * cx + cy * cy);
}

// How much vein covers each texel of the wing rectangle, the same for every skin. Veins run in the
// membrane's planform (model x, z): from the wrist between the fingers, from the forearm back to
// the trailing edge, and short branches off the fingers; each is a wavy polyline.
std::vector<float> wingVeins(int32_t width, int32_t height) {
    struct Segment {
        float ax, az, bx, bz, width;
    };
    std::vector<Segment> veins;
    auto vein = [&](float ax, float az, float bx, float bz, float w, uint32_t seed) {
        const int kPieces = 8;
        float px = ax, pz = az;
        for (int i = 1; i <= kPieces; ++i) {
            float f = static_cast<float>(i) / kPieces;
            float wobble =
                i < kPieces ? (hashUnit(i, static_cast<int32_t>(seed), 61u) - 0.5f) * 1.2f : 0.0f;
            float nx = ax + (bx - ax) * f + wobble * (bz - az) * 0.06f;
            float nz = az + (bz - az) * f - wobble * (bx - ax) * 0.06f;
            veins.push_back(Segment{px, pz, nx, nz, w * (1.0f - 0.6f * f)});
            px = nx;
            pz = nz;
        }
    };
    const float wx = 18.0f, wz = 3.5f;
    const float tips[3][2] = {{40.0f, -3.0f}, {33.0f, -12.0f}, {23.0f, -15.5f}};
    uint32_t seed = 1;
    for (int f = 0; f < 2; ++f) {
        for (int k = 1; k <= 3; ++k) {
            float t = static_cast<float>(k) / 4.0f;
            vein(wx, wz, tips[f][0] + (tips[f + 1][0] - tips[f][0]) * t,
                 tips[f][1] + (tips[f + 1][1] - tips[f][1]) * t, 0.11f, seed++);
        }
    }
    for (int k = 0; k < 5; ++k) {
        float t = static_cast<float>(k) / 5.0f;
        vein(18.0f - 14.0f * t, 3.5f - 1.5f * t, 23.0f - 19.0f * t, -15.5f + 8.0f * t, 0.13f,
             seed++);
    }
    for (int f = 0; f < 3; ++f) {
        for (int k = 1; k <= 4; ++k) {
            float t = static_cast<float>(k) / 5.0f;
            float ax = wx + (tips[f][0] - wx) * t, az = wz + (tips[f][1] - wz) * t;
            vein(ax, az, ax + 1.5f, az - 4.0f, 0.06f, seed++);
        }
    }
    std::vector<float> weight(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            float mx = (x + 0.5f) / width * kWingSpanX,
                  mz = kWingFrontZ - (y + 0.5f) / height * kWingDepthZ;
            float nearest = 1e9f, w = 0.1f;
            for (const Segment& s : veins) {
                float d = segmentDistance(mx, mz, s.ax, s.az, s.bx, s.bz) - s.width;
                if (d < nearest) {
                    nearest = d;
                    w = s.width;
                }
            }
            weight[static_cast<size_t>(y) * width + x] = smooth(0.1f + w, 0.0f, nearest);
        }
    }
    return weight;
}

void paintWing(Image& img, const Palette& p, const std::vector<float>& veins) {
    paintRect(img, kWingRect, [&](float u, float v, size_t texel) {
        float mottling = fractalNoise(u * 6.0f, v * 6.0f, 6, 6, 4, 71u);
        Colour c = scaled(p.membrane, 0.75f + 0.45f * mottling);
        c = mix(c, p.vein, 0.7f * veins[texel]);
        return c;
    });
}

Image paintSkin(const Palette& p, const std::vector<float>& veins) {
    Image img(kSize, kSize, 3);
    paintBody(img, p);
    paintWing(img, p, veins);
    paintHead(img, p);
    paintEye(img, p);
    paintLimb(img, p);
    paintHorn(img, p);
    return img;
}

}  // namespace

std::vector<DragonSkin> makeDragonSkins() {
    const Palette palettes[4] = {
        {"crimson", rgb(110, 18, 16), rgb(205, 60, 40), rgb(222, 170, 95), rgb(150, 45, 32),
         rgb(70, 12, 10), rgb(235, 222, 190), rgb(255, 190, 40), rgb(80, 14, 16)},
        {"emerald", rgb(18, 80, 40), rgb(80, 175, 90), rgb(196, 204, 128), rgb(56, 122, 72),
         rgb(14, 44, 22), rgb(226, 228, 200), rgb(250, 225, 60), rgb(70, 20, 24)},
        {"obsidian", rgb(40, 36, 50), rgb(125, 108, 155), rgb(130, 106, 92), rgb(82, 64, 88),
         rgb(22, 16, 28), rgb(200, 196, 210), rgb(255, 70, 30), rgb(60, 10, 14)},
        {"gold", rgb(150, 102, 24), rgb(250, 212, 96), rgb(244, 228, 174), rgb(204, 146, 64),
         rgb(112, 64, 18), rgb(250, 244, 220), rgb(90, 200, 255), rgb(90, 26, 20)},
    };
    const std::vector<float> veins =
        wingVeins(static_cast<int32_t>((kWingRect.s1 - kWingRect.s0) * kSize),
                  static_cast<int32_t>((kWingRect.t1 - kWingRect.t0) * kSize));
    std::vector<DragonSkin> skins;
    for (const Palette& p : palettes) skins.push_back(DragonSkin{p.name, paintSkin(p, veins)});
    return skins;
}

}  // namespace es
