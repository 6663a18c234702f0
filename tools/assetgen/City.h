// The city pack's content. Material roles by index: 0..6 building facades (each building its own
// group), 7 the ground, 8 lit windows drawn blended, 9 embankments and bridges, 10 the river.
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
constexpr int32_t kCityMaterialCount = 11;
// Buildings stand inside ±kCityHalfSize; the ground reaches ±kGroundHalfSize.
constexpr float kCityHalfSize = 400.0f;
constexpr float kGroundHalfSize = 1600.0f;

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
