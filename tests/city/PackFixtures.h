// Small city and dragon models built in memory, written into packs in a temporary data folder,
// for the city and world tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/math/Vec3.h"
#include "assets/Ms3dModel.h"
#include "support/RecordingPlatform.h"

namespace es::test {

// One group of a scenery model: its material and its triangles, three corners each.
struct GroupSpec {
    int8_t material;
    std::vector<Vec3> corners;
};

// A static model (no joints) with one unshared vertex per triangle corner.
void buildSceneryModel(Ms3dModel& model, const std::vector<GroupSpec>& groups, uint16_t materials);
// A cube's 12 triangles spanning lo..hi, for building groups.
std::vector<Vec3> boxCorners(Vec3 lo, Vec3 hi);

// A dragon: `joints` joints in a chain (joint i the parent of i + 1) without keys, one material
// and one group of one triangle attached to joint 0.
void buildDragonModel(Ms3dModel& model, uint16_t joints, float animationFps);

// The model at entry 0 and `textures` 2 x 2 TGA images of one colour after it.
bool writePack(const std::string& path, const Ms3dModel& model, int32_t textures);

// Bitmap 106, the 64 x 16 smoke strip, as the platform serves it.
void supplySmokeBitmap(RecordingPlatform& platform);

Vec3 vec(float x, float y, float z);

}  // namespace es::test
