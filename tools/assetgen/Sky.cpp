#include "assetgen/Sky.h"

#include <cmath>

#include "assetgen/MeshBuilder.h"
#include "assets/Ms3dModel.h"
#include "assetgen/Noise.h"

namespace es {

bool buildSkyModel(Ms3dModel& model) {
    MeshBuilder mb;
    ModelMaterial material;
    material.name = "green gloomy sky";
    material.ambient = Colour{1.0f, 1.0f, 1.0f};
    material.diffuse = Colour{1.0f, 1.0f, 1.0f};
    material.specular = Colour{0.0f, 0.0f, 0.0f};
    mb.materials.push_back(material);
    mb.beginGroup("sky", 0);
    // Rings from just below the horizon up to the zenith. The texture is a flat cloud layer
    // above the city, projected through the dome's centre: no seam round the dome, no pinch at
    // the top, and towards the horizon the clouds crowd together as a real cloud deck does.
    const int kSegments = 48, kRings = 14;
    const float kLowest = -0.12f;  // below the horizon, so no gap shows under a low camera
    std::vector<uint16_t> index;
    std::vector<Uv> uv;
    for (int r = 0; r < kRings; ++r) {
        float elevation =
            kLowest + (static_cast<float>(M_PI) * 0.5f - kLowest) * static_cast<float>(r) / kRings;
        for (int k = 0; k < kSegments; ++k) {
            float azimuth = 2.0f * static_cast<float>(M_PI) * static_cast<float>(k) / kSegments;
            Vec3 p = vec3(kSkyRadius * std::cos(elevation) * std::cos(azimuth),
                          kSkyRadius * std::sin(elevation),
                          kSkyRadius * std::cos(elevation) * std::sin(azimuth));
            index.push_back(mb.vertex(p, -1));
            float deck = 0.7f / (p.y / kSkyRadius + 0.35f);
            uv.push_back(Uv{0.5f + p.x / kSkyRadius * deck, 0.5f + p.z / kSkyRadius * deck});
        }
    }
    uint16_t zenith = mb.vertex(vec3(0, kSkyRadius, 0), -1);
    Uv zenithUv{0.5f, 0.5f};
    for (int r = 0; r < kRings; ++r) {
        for (int k = 0; k < kSegments; ++k) {
            int k1 = (k + 1) % kSegments;
            size_t a = static_cast<size_t>(r) * kSegments + k,
                   b = static_cast<size_t>(r) * kSegments + k1;
            if (r + 1 < kRings) {
                size_t c = a + kSegments, d = b + kSegments;
                // Counter-clockwise seen from the centre.
                mb.quad(index[a], index[b], index[d], index[c], uv[a], uv[b], uv[d], uv[c], 1);
            } else {
                mb.triangle(index[a], index[b], zenith, uv[a], uv[b], zenithUv, 1);
            }
        }
    }
    mb.computeNormals();
    return mb.toStillModel(model);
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
