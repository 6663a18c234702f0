#include "kvrpack/PackRole.h"

#include <algorithm>
#include <filesystem>

#include "assets/Ms3dModel.h"
#include "city/City.h"
#include "kvrpack/TextOut.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {

namespace {

std::string groupName(const Ms3dModel& model, uint16_t g) {
    return "group " + std::to_string(g) + " " +
           quoted(fieldText(model.groups[g].name, sizeof model.groups[g].name));
}

// Groups without a material still get a building box, so the dragons steer round something that
// is never drawn.
void warnInvisibleBuildings(const Ms3dModel& model, std::vector<std::string>& warnings) {
    for (uint16_t g = 0; g < model.numGroups; ++g) {
        const int32_t material = model.groups[g].materialIndex;
        if (material < 0)
            warnings.push_back(groupName(model, g) + " has no material (" +
                               std::to_string(material) + "): the dragons steer round it as a " +
                               "building, but it is never drawn");
    }
}

void checkCity(const std::string& path, const Ms3dModel& model, int32_t textureCount,
               RoleVerdict& verdict) {
    warnInvisibleBuildings(model, verdict.warnings);
    City city;
    if (city.buildCity(path.c_str())) return;
    verdict.message = city.failure;
    if (city.failure == kCityTooFewTextures) {
        const uint32_t needed = std::max<uint32_t>(kTranslucentMaterial + 1, model.numMaterials);
        verdict.detail = "the pack holds " + counted(textureCount, "texture") + "; the model has " +
                         counted(model.numMaterials, "material") + ", so the city needs " +
                         std::to_string(needed) + " (material " +
                         std::to_string(kTranslucentMaterial) + " is always bound)";
    }
}

void checkSky(const std::string& path, const Ms3dModel& model, int32_t textureCount,
              RoleVerdict& verdict) {
    City city;
    if (city.buildSky(path.c_str())) return;
    verdict.message = city.failure;
    if (city.failure == kSkyTooFewTextures)
        verdict.detail = "the pack holds " + counted(textureCount, "texture") +
                         " for the model's " + counted(model.numMaterials, "material");
}

void checkDragon(Ms3dModel& model, const TextureEntry* textures, int32_t textureCount,
                 RoleVerdict& verdict) {
    uint32_t triangles = 0;
    for (uint16_t g = 0; g < model.numGroups; ++g) triangles += model.groups[g].numTriangles;
    const uint16_t joints = model.numJoints;
    const float fps = model.animationFps;
    DragonModel dragon;
    const char* failure = nullptr;
    if (dragon.build(model, textures, textureCount, failure)) return;
    verdict.message = failure;
    if (failure == kDragonNoSkin) {
        verdict.detail = "the pack holds the model and no texture entry for the skins";
    } else if (failure == kDragonTooFewJoints) {
        verdict.detail = "the model has " + counted(joints, "joint") + "; the dragon breathes " +
                         "smoke from joint " + std::to_string(kMouthJoint);
    } else if (failure == kDragonFrameRate) {
        verdict.detail = "the model's animation frame rate (animationFps) is " + decimal(fps);
    } else if (failure == kDragonMeshTooLarge) {
        verdict.detail = "its groups hold " + counted(triangles, "triangle") +
                         "; a dragon mesh holds at most 65535 triangles and 65535 distinct " +
                         "vertices (corners that differ in position, normal, texture coordinates " +
                         "or joint)";
    }
}

}  // namespace

PackRole roleFromName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name == "c.kvr") return PackRole::City;
    if (name == "b1.kvr") return PackRole::Sky;
    if (name == "d.kvr") return PackRole::Dragon;
    return PackRole::Bare;
}

bool roleFromWord(const std::string& word, PackRole& role) {
    if (word == "city") {
        role = PackRole::City;
    } else if (word == "sky") {
        role = PackRole::Sky;
    } else if (word == "dragon") {
        role = PackRole::Dragon;
    } else {
        return false;
    }
    return true;
}

const char* roleName(PackRole role) {
    switch (role) {
        case PackRole::City: return "the city pack";
        case PackRole::Sky: return "the sky pack";
        case PackRole::Dragon: return "the dragon pack";
        default: return "a bare pack";
    }
}

void checkRole(const std::string& path, PackRole role, Ms3dModel& model,
               const TextureEntry* textures, int32_t textureCount, RoleVerdict& verdict) {
    switch (role) {
        case PackRole::City: checkCity(path, model, textureCount, verdict); break;
        case PackRole::Sky: checkSky(path, model, textureCount, verdict); break;
        case PackRole::Dragon: checkDragon(model, textures, textureCount, verdict); break;
        default: break;
    }
}

}  // namespace es
