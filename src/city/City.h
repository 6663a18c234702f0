// The static scenery: the city model from "c.kvr", one display list per group (per run of a
// large group) with its bounds so pieces out of view are skipped, and, with the sky background, the
// sky dome from "b1.kvr" in a display list of its own; plus one box per building for the dragons'
// avoidance and the camera. The models themselves are not kept once the lists are compiled.
#pragma once

#include <cstdint>

#include "base/OwnedArray.h"
#include "city/BuildingBox.h"

namespace es {

struct PackShelf;
struct Settings;
struct TextureEntry;

// Materials below this index are buildings; 8 is the translucent scenery drawn last.
constexpr int32_t kFirstSceneryMaterial = 7;
constexpr int32_t kTranslucentMaterial = 8;
constexpr const char* kCityPack = "c.kvr";
constexpr const char* kSkyPack = "b1.kvr";  // loaded only with the sky background

// Why a city or sky pack that loaded is refused, as the build reports it, so that the pack tool can
// add the value at fault.
extern const char kCityTooFewTextures[];
extern const char kSkyTooFewTextures[];

// One group of the city in its own display list, with the box round its vertices.
struct CityPiece {
    uint32_t list = 0;
    int32_t material = 0;
    Vec3 lo;
    Vec3 hi;
};

struct City {
    uint32_t firstList = 0;  // pieceCount lists from here
    int32_t pieceCount = 0;
    CityPiece* pieces = nullptr;  // opaque ones by material, then group; the translucent ones last
    int32_t opaqueCount = 0;
    TextureEntry* cityTextures = nullptr;  // element i is the texture of material i
    TextureEntry* skyTextures = nullptr;   // null without a sky
    uint32_t skyList = 0;
    int32_t buildingCount = 0;
    OwnedArray<BuildingBox> buildings;

    // Why the last build failed, for the shells to print; null after a good build. The pack
    // readers show their own messages besides.
    const char* failure = nullptr;

    City() = default;
    City(const City&) = delete;
    City& operator=(const City&) = delete;
    ~City() { release(); }

    // Loads the packs from the settings' data folder (taking those read ahead onto `shelf`),
    // builds the boxes and compiles the lists. Needs a current OpenGL context. On failure what was
    // built stays for release.
    bool build(const Settings& settings, PackShelf* shelf = nullptr);
    // The two halves of build, each from a pack file: the city with its boxes and list, and the
    // sky dome with its list. Same contract as build.
    bool buildCity(const char* path, PackShelf* shelf = nullptr);
    bool buildSky(const char* path, PackShelf* shelf = nullptr);
    // The opaque groups in view, then the sky when bgType is kBackgroundSky or above, then the
    // translucent groups in view, blended; nothing before a build. The sky after the opaque city
    // leaves the depth test to reject what the city covers, and it loses ties to the city as it
    // did when drawn first.
    void draw(int32_t bgType) const;
    // Frees everything and deletes every list; safe to call twice.
    void release();
};

}  // namespace es
