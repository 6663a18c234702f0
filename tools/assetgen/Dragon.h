// The dragon pack's content: the model (lofted body, head, wings, legs on the skeleton of
// DragonRig.h) and its skins, which all share one texture atlas.
#pragma once

#include <string>
#include <vector>

#include "assetgen/Image.h"
#include "assetgen/MeshBuilder.h"

namespace es {

struct Ms3dModel;

// Where each part of the dragon lies in the skin atlas (s right, t down).
namespace dragon_atlas {
constexpr UvRect kBodyRect{0.0f, 0.0f, 0.5f, 1.0f};  // round the body: back, flanks, belly, back
constexpr UvRect kWingRect{0.5f, 0.0f, 1.0f,
                           0.5f};  // membrane in planform, wrist near the top left
constexpr UvRect kHeadRect{0.5f, 0.5f, 0.75f, 1.0f};  // head and lower jaw
constexpr UvRect kEyeRect{0.75f, 0.5f, 0.875f, 0.625f};
constexpr UvRect kLimbRect{0.875f, 0.5f, 1.0f, 0.75f};  // legs and wing bones
constexpr UvRect kHornRect{0.75f, 0.75f, 1.0f,
                           1.0f};  // horns, claws, spikes: base at t0, tip at t1
// Membrane planform: model x and z that map onto the wing rectangle.
constexpr float kWingSpanX = 41.0f;
constexpr float kWingFrontZ = 6.0f;
constexpr float kWingDepthZ = 24.0f;
}  // namespace dragon_atlas

// Geometry, one material per skin (every group uses material 0, whose texture each dragon picks),
// joints and timeline.
bool buildDragonModel(Ms3dModel& model);

struct DragonSkin {
    std::string name;
    Image image;  // 512 x 512 RGB
};
std::vector<DragonSkin> makeDragonSkins();

}  // namespace es
