// The city pack's content. Material roles by index: 0..6 building facades (each building its own
// group), 7 the ground, 8 lit windows drawn blended, 9 embankments and bridges, 10 the river, 11
// and 12 the buildings' roofs, 13 the housings on them; then the outskirts: 14 the walls of their
// houses, 15 those houses' roofs, 16 trees, then their ground, last, so that the saver, drawing by
// material, draws no ground where a house stands: 17 gardens and 18 the further houses painted.
// Nothing from 7 up has a box: the outskirts stay low enough for the dragons to fly over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/Image.h"
#include "assetgen/Packs.h"

namespace es {

struct Ms3dModel;

constexpr int8_t kGroundMaterial = 7;
constexpr int8_t kWindowGlowMaterial = 8;
constexpr int8_t kStoneworkMaterial = 9;
constexpr int8_t kWaterMaterial = 10;
constexpr int8_t kTarRoofMaterial = 11;
constexpr int8_t kGravelRoofMaterial = 12;
constexpr int8_t kHousingMaterial = 13;
constexpr int8_t kTerraceMaterial = 14;
constexpr int8_t kTiledRoofMaterial = 15;
constexpr int8_t kTreeMaterial = 16;
constexpr int8_t kOutskirtsMaterial = 17;
constexpr int8_t kSuburbMaterial = 18;
constexpr int32_t kCityMaterialCount = 19;
// Buildings stand inside ±kCityHalfSize; the ground reaches ±kGroundHalfSize, cut off where the
// sky dome (Sky.h) would hide it.
constexpr float kCityHalfSize = 400.0f;
constexpr float kGroundHalfSize = 1600.0f;
// The street grid's pitch: the ground is laid in cells of one block, each its texture once.
constexpr float kBlock = 80.0f;

bool buildCityModel(Ms3dModel& model);

struct CityTexture {
    std::string name;
    Image image;
    TextureKind kind;
    uint32_t alphaMode;
};
// One texture per material, in material order.
std::vector<CityTexture> makeCityTextures();

}  // namespace es
