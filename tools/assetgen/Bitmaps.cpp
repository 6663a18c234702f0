#include "assetgen/Bitmaps.h"

#include <algorithm>
#include <cmath>

#include "assetgen/MeshBuilder.h"
#include "assetgen/Noise.h"
#include "assetgen/PackViewer.h"
#include "assetgen/StrokeFont.h"

namespace es {

namespace {

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
constexpr float kTwoPi = 6.2831853f;

}  // namespace

Image makeSmokeSprite() {
    Image img(64, 16, 3);
    for (int32_t frame = 0; frame < 4; ++frame) {
        uint32_t seed = 1201u + static_cast<uint32_t>(frame) * 17u;
        // A puff is a few overlapping billows round a dense core, each its own size and place.
        struct Billow {
            float x, y, radius, weight;
        };
        Billow billows[6];
        billows[0] = Billow{8.0f, 8.0f, 2.2f, 1.0f};
        for (int32_t i = 1; i < 6; ++i) {
            float angle = kTwoPi * (hashUnit(frame, i, seed) + static_cast<float>(i) / 5.0f);
            float reach = 2.0f + 2.2f * hashUnit(i, frame, seed + 1u);
            billows[i] = Billow{8.0f + reach * std::cos(angle), 8.0f + reach * std::sin(angle),
                                1.4f + 1.2f * hashUnit(frame, i, seed + 2u),
                                0.45f + 0.5f * hashUnit(i, frame, seed + 3u)};
        }
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float density = 0.0f;
                for (const Billow& b : billows) {
                    float dx = px - b.x, dy = py - b.y;
                    density +=
                        b.weight * std::exp(-(dx * dx + dy * dy) / (2.0f * b.radius * b.radius));
                }
                // Wisps inside the puff, and an edge that thins out smoothly to nothing well inside
                // the frame, so no sprite shows its square.
                float wisps = fractalNoise(px / 4.0f + frame * 4.0f, py / 4.0f, 0, 0, 3, seed + 4u);
                float r = std::sqrt((px - 8.0f) * (px - 8.0f) + (py - 8.0f) * (py - 8.0f));
                float fade = smoothStep((7.5f - r) / 4.5f);
                float v = (1.0f - std::exp(-0.85f * density * (0.5f + 0.9f * wisps))) * fade;
                img.set(frame * 16 + x, y, Colour{v * 0.92f, v * 0.92f, v * 0.92f});
            }
        }
    }
    return img;
}

bool makeTitlePicture(const std::string& dataDir, Image& out) {
    PackViewer viewer;
    if (!viewer.open(dataDir, 270, 300)) return false;
    // Looking up a street towards the towers, a dragon banking overhead.
    viewer.begin(vec3(175.0f, 40.0f, 330.0f), vec3(110.0f, 120.0f, 120.0f), false);
    viewer.drawCity();
    viewer.drawDragon(vec3(168.0f, 54.0f, 303.0f), 240.0f, 0, 1, 58);
    out = viewer.snapshot();
    viewer.release();
    // A dark band behind the name so that it reads on any sky.
    for (int32_t y = 0; y < 64; ++y) {
        float shade = 0.65f * (1.0f - static_cast<float>(y) / 64.0f);
        for (int32_t x = 0; x < out.width; ++x) out.blend(x, y, Colour{0.02f, 0.03f, 0.02f}, shade);
    }
    const char* name = "Emberspire";
    float size = 30.0f;
    float x = (static_cast<float>(out.width) - textWidth(name, size)) * 0.5f;
    drawText(out, name, x + 1.5f, 42.5f, size, 5.5f, Colour{0.0f, 0.0f, 0.0f});
    drawText(out, name, x, 41.0f, size, 4.0f, Colour{1.0f, 0.55f, 0.12f});
    drawText(out, name, x, 41.0f, size, 1.6f, Colour{1.0f, 0.85f, 0.45f});
    return true;
}

std::vector<Image> makeIconImages(std::initializer_list<int32_t> sizes) {
    std::vector<Image> images;
    for (int32_t size : sizes) {
        Image img(size, size, 4);
        const int kSamples = 4;
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                // An ember: a flame over a dark spire, anti-aliased by supersampling.
                float flame = 0.0f, spire = 0.0f, heat = 0.0f;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        float u = (x + (sx + 0.5f) / kSamples) / size * 2.0f - 1.0f;
                        float v = (y + (sy + 0.5f) / kSamples) / size * 2.0f - 1.0f;  // down
                        float width = 0.62f * std::sqrt(clamp01((v + 0.95f) / 1.7f)) *
                                      clamp01((0.8f - v) / 0.35f);
                        if (std::fabs(u + 0.08f * std::sin(v * 4.0f)) < width) {
                            flame += 1.0f;
                            heat += clamp01(1.0f - std::fabs(u) / std::max(0.01f, width)) *
                                    clamp01((v + 1.0f) / 1.6f);
                        }
                        if (v > 0.35f && std::fabs(u) < 0.12f + (v - 0.35f) * 0.5f) spire += 1.0f;
                    }
                }
                float n = static_cast<float>(kSamples * kSamples);
                Colour c = mix(Colour{0.75f, 0.12f, 0.02f}, Colour{1.0f, 0.85f, 0.3f},
                               flame > 0.0f ? heat / flame : 0.0f);
                float coverage = std::max(flame, spire) / n;
                if (spire > 0.0f) c = mix(c, Colour{0.12f, 0.1f, 0.12f}, spire / n);
                img.set(x, y, c, coverage);
            }
        }
        images.push_back(img);
    }
    return images;
}

}  // namespace es
