// The static scenery: the city model from "c.kvr" and, with the sky background, the sky dome from
// "b1.kvr", each compiled once into a display list, plus one box per building for the dragons'
// avoidance and the camera.
#pragma once

#include <cstdint>

#include "city/BuildingBox.h"

namespace es {

struct Ms3dModel;
struct Settings;
struct TextureEntry;

// Materials below this index are buildings; 8 is the translucent scenery drawn last.
constexpr int32_t kFirstSceneryMaterial = 7;
constexpr int32_t kTranslucentMaterial = 8;

// Why a city or sky pack that loaded is refused, as the build reports it, so that the pack tool can
// add the value at fault.
extern const char kCityTooFewTextures[];
extern const char kSkyTooFewTextures[];

struct City {
    Ms3dModel* model = nullptr;
    uint32_t cityList = 0;
    TextureEntry* cityTextures = nullptr;  // element i is the texture of material i
    TextureEntry* skyTextures = nullptr;   // null without a sky
    uint32_t skyList = 0;
    int32_t buildingCount = 0;
    BuildingBox* buildings = nullptr;

    // Why the last build failed, for the shells to print; null after a good build. The pack
    // readers show their own messages besides.
    const char* failure = nullptr;

    City() = default;
    City(const City&) = delete;
    City& operator=(const City&) = delete;
    ~City() { release(); }

    // Loads the packs from the settings' data folder, builds the boxes and compiles the lists.
    // Needs a current OpenGL context. On failure what was built stays for release.
    bool build(const Settings& settings);
    // The two halves of build, each from a pack file: the city with its boxes and list, and the
    // sky dome with its list. Same contract as build.
    bool buildCity(const char* path);
    bool buildSky(const char* path);
    // The sky list first when bgType is above 0, then the city list; nothing before a build.
    void draw(int32_t bgType) const;
    // Frees everything and deletes both lists; safe to call twice.
    void release();
};

}  // namespace es
