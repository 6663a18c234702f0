// The city's building boxes, which the dragons' avoidance and the camera read, held to a recorded
// table: the scenery round the buildings may change, the buildings' groups, their order and their
// extents may not.
#include <gtest/gtest.h>

#include <algorithm>

#include "assetgen/PackFixture.h"

namespace es::test {
namespace {

struct RecordedBox {
    float min[3];
    float max[3];
};

const RecordedBox kRecordedBoxes[] = {
#include "assetgen/CityBoxes.inc"
};

TEST(CityBoxes, BuildingGroupsKeepTheirOrderAndExtents) {
    RecordingPlatform platform;
    ShippedPack city;
    ASSERT_TRUE(loadShippedPack("c.kvr", platform, city)) << "c.kvr in " << shippedData();
    const Ms3dModel& model = city.model;
    size_t box = 0;
    for (int32_t g = 0; g < model.numGroups; ++g) {
        if (model.groups[g].materialIndex >= 7) continue;
        // As the city builds its boxes: both corners start with y at the ground.
        float lo[3] = {9999.0f, 0.0f, 9999.0f}, hi[3] = {-9999.0f, 0.0f, -9999.0f};
        for (int32_t i = 0; i < model.groups[g].numTriangles; ++i) {
            const Ms3dTriangle& tri = model.triangles[model.groups[g].triangleIndices[i]];
            for (int k = 0; k < 3; ++k) {
                const float* p = model.vertices[tri.vertexIndices[k]].position;
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], p[c]);
                    hi[c] = std::max(hi[c], p[c]);
                }
            }
        }
        ASSERT_LT(box, std::size(kRecordedBoxes)) << "more buildings than recorded";
        const RecordedBox& want = kRecordedBoxes[box];
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(lo[c], want.min[c]) << "box " << box << " (" << model.groups[g].name << ")";
            EXPECT_EQ(hi[c], want.max[c]) << "box " << box << " (" << model.groups[g].name << ")";
        }
        ++box;
    }
    EXPECT_EQ(box, std::size(kRecordedBoxes));
}

}  // namespace
}  // namespace es::test
