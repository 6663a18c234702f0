#include "assetgen/Sky.h"

#include <cmath>

#include "assetgen/MeshBuilder.h"
#include "assets/Ms3dModel.h"
#include "assetgen/Noise.h"

namespace es {

namespace {

const int kSegments = 48;
const float kLowest = -0.12f;  // below the horizon, so no gap shows under a low camera
// The horizon haze covers the dome from its rim up to here, in elevation (radians).
const float kHazeTop = 0.24f;
// Where the ground meets the dome the haze is as dark as the far ground under the lamp at the eye.
const float kHazeFull = 0.02f;

Vec3 domePoint(float elevation, float azimuth) {
    return vec3(kSkyRadius * std::cos(elevation) * std::cos(azimuth),
                kSkyRadius * std::sin(elevation),
                kSkyRadius * std::cos(elevation) * std::sin(azimuth));
}

// The texture is a flat cloud layer above the city, projected through the dome's centre: no seam
// round the dome, no pinch at the top, and towards the horizon the clouds crowd together as a
// real cloud deck does.
Uv deckUv(Vec3 p) {
    float deck = 0.7f / (p.y / kSkyRadius + 0.35f);
    return Uv{0.5f + p.x / kSkyRadius * deck, 0.5f + p.z / kSkyRadius * deck};
}

// The haze texture's rows run from the haze's top to the rim, its first and last rows' centres on
// them, so that no filtering across the texture's wrap darkens the seam with the clouds.
const int32_t kHazeRows = 64;
float hazeT(float elevation) {
    float down = (kHazeTop - elevation) / (kHazeTop - kLowest);
    return (0.5f + static_cast<float>(kHazeRows - 1) * down) / static_cast<float>(kHazeRows);
}
float hazeRowElevation(int32_t row) {
    return kHazeTop - (kHazeTop - kLowest) * static_cast<float>(row) / (kHazeRows - 1);
}

float azimuthAt(int k) {
    return 2.0f * static_cast<float>(M_PI) * static_cast<float>(k) / kSegments;
}

}  // namespace

bool buildSkyModel(Ms3dModel& model) {
    MeshBuilder mb;
    mb.weld = true;
    for (const char* name : {"green gloomy sky", "horizon haze"}) {
        ModelMaterial material;
        material.name = name;
        material.ambient = Colour{1.0f, 1.0f, 1.0f};
        material.diffuse = Colour{1.0f, 1.0f, 1.0f};
        material.specular = Colour{0.0f, 0.0f, 0.0f};
        mb.materials.push_back(material);
    }
    // The clouds from the haze's top to the zenith; the haze in closer rings, for a smooth fade,
    // from the rim, below the horizon, up to where it meets them.
    const float haze[] = {kLowest, 0.0f, 0.03f, 0.07f, 0.12f, 0.18f, kHazeTop};
    const int kCloudRings = 12;
    mb.beginGroup("sky", 0);
    std::vector<uint16_t> ring(kSegments + 1), next(kSegments + 1);
    std::vector<Uv> uv(kSegments + 1), nextUv(kSegments + 1);
    auto makeRing = [&](float elevation, std::vector<uint16_t>& index, std::vector<Uv>& coords,
                        bool clouds) {
        for (int k = 0; k <= kSegments; ++k) {
            Vec3 p = domePoint(elevation, azimuthAt(k % kSegments));
            index[k] = k < kSegments ? mb.vertex(p, -1) : index[0];
            coords[k] =
                clouds ? deckUv(p) : Uv{static_cast<float>(k) / kSegments, hazeT(elevation)};
        }
    };
    // Counter-clockwise seen from the centre.
    auto band = [&]() {
        for (int k = 0; k < kSegments; ++k) {
            mb.quad(ring[k], ring[k + 1], next[k + 1], next[k], uv[k], uv[k + 1], nextUv[k + 1],
                    nextUv[k], 1);
        }
    };
    makeRing(kHazeTop, ring, uv, true);
    for (int r = 1; r < kCloudRings; ++r) {
        float elevation = kHazeTop + (static_cast<float>(M_PI) * 0.5f - kHazeTop) *
                                         static_cast<float>(r) / kCloudRings;
        makeRing(elevation, next, nextUv, true);
        band();
        ring.swap(next);
        uv.swap(nextUv);
    }
    uint16_t zenith = mb.vertex(vec3(0, kSkyRadius, 0), -1);
    for (int k = 0; k < kSegments; ++k)
        mb.triangle(ring[k], ring[k + 1], zenith, uv[k], uv[k + 1], Uv{0.5f, 0.5f}, 1);
    mb.beginGroup("horizon haze", 1);
    makeRing(haze[0], ring, uv, false);
    for (size_t r = 1; r < sizeof haze / sizeof haze[0]; ++r) {
        makeRing(haze[r], next, nextUv, false);
        band();
        ring.swap(next);
        uv.swap(nextUv);
    }
    mb.computeNormals();
    return mb.toStillModel(model);
}

Image makeHazeTexture(const Image& clouds) {
    const int32_t kWidth = 1024;
    Image img(kWidth, kHazeRows, 3);
    const Colour glow = rgb(26, 40, 30), rim = rgb(8, 12, 9);
    for (int32_t y = 0; y < kHazeRows; ++y) {
        float elevation = hazeRowElevation(y);
        float fade = smoothStep((kHazeTop - elevation) / (kHazeTop - kHazeFull));
        Colour haze = mix(glow, rim, smoothStep((0.06f - elevation) / 0.06f));
        for (int32_t x = 0; x < kWidth; ++x) {
            // The clouds as the dome above shows them here, so the two meet without a seam.
            Uv at = deckUv(domePoint(std::max(elevation, 0.0f),
                                     2.0f * static_cast<float>(M_PI) * (x + 0.5f) / kWidth));
            Colour c = clouds.sample(at.s, at.t);
            img.set(x, y, mix(c, haze, fade));
        }
    }
    return img;
}

Image makeSkyTexture() {
    const int32_t kSize = 512;
    Image img(kSize, kSize, 3);
    const Colour deep = rgb(30, 44, 34), mid = rgb(76, 96, 74), light = rgb(150, 168, 132),
                 glow = rgb(186, 196, 150);
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            // Billows: a warped fractal, sharpened so the clouds gather in heavy banks.
            float warp = fractalNoise(u * 4.0f, v * 4.0f, 4, 4, 3, 301u);
            float n = fractalNoise(u * 6.0f + warp * 1.5f, v * 6.0f - warp * 1.5f, 6, 6, 6, 302u);
            float detail = fractalNoise(u * 24.0f, v * 24.0f, 24, 24, 3, 303u);
            float cloud = std::min(1.0f, std::max(0.0f, (n - 0.35f) * 2.2f));
            Colour c = cloud < 0.5f ? mix(deep, mid, cloud * 2.0f)
                                    : mix(mid, light, (cloud - 0.5f) * 2.0f);
            c = mix(c, glow, std::pow(std::max(0.0f, cloud - 0.8f) * 5.0f, 2.0f) * 0.5f);
            img.set(x, y, scaled(c, 0.88f + 0.24f * detail));
        }
    }
    return img;
}

}  // namespace es
