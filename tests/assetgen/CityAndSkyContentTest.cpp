// The city and sky packs as the saver needs them: the material roles, where the buildings and the
// ground lie, the dome's size and winding; and the texture rules of all three packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "assetgen/PackFixture.h"

namespace es::test {
namespace {

struct Bounds {
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    void add(const float* p) {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
};

Bounds groupBounds(const Ms3dModel& model, int32_t g) {
    Bounds b;
    for (int32_t i = 0; i < model.groups[g].numTriangles; ++i) {
        const Ms3dTriangle& tri = model.triangles[model.groups[g].triangleIndices[i]];
        for (int k = 0; k < 3; ++k) b.add(model.vertices[tri.vertexIndices[k]].position);
    }
    return b;
}

class ShippedPacks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadShippedPack("c.kvr", platform, city)) << "c.kvr in " << shippedData();
        ASSERT_TRUE(loadShippedPack("b1.kvr", platform, sky)) << "b1.kvr in " << shippedData();
        ASSERT_TRUE(loadShippedPack("d.kvr", platform, dragon)) << "d.kvr in " << shippedData();
    }
    RecordingPlatform platform;
    ShippedPack city, sky, dragon;
};

TEST_F(ShippedPacks, CityHasATextureForEveryMaterialAndEveryRole) {
    const Ms3dModel& model = city.model;
    EXPECT_GE(model.numMaterials, 10);
    EXPECT_GE(city.entries.size() - 1, model.numMaterials);
    std::map<int32_t, int32_t> groupsByMaterial;
    for (int32_t g = 0; g < model.numGroups; ++g) {
        ASSERT_GE(model.groups[g].materialIndex, 0) << model.groups[g].name;
        ASSERT_LT(model.groups[g].materialIndex, model.numMaterials) << model.groups[g].name;
        ++groupsByMaterial[model.groups[g].materialIndex];
    }
    for (int32_t m = 0; m < 7; ++m)
        EXPECT_GT(groupsByMaterial[m], 0) << "no building of facade " << m;
    EXPECT_GT(groupsByMaterial[7], 0);
    EXPECT_GT(groupsByMaterial[8], 0);
    int32_t scenery = 0;
    for (const auto& entry : groupsByMaterial) scenery += entry.first >= 9 ? entry.second : 0;
    EXPECT_GT(scenery, 0);
}

// Other MS3D readers take the counts as signed 16-bit numbers.
TEST_F(ShippedPacks, CityStaysWithinWhatOtherReadersCount) {
    EXPECT_LT(city.model.numVertices, 32768);
    EXPECT_LT(city.model.numTriangles, 32768);
}

TEST_F(ShippedPacks, BuildingsStandInTheCityAtHeightsFromLowToTowering) {
    const Ms3dModel& model = city.model;
    int32_t buildings = 0, low = 0, tall = 0;
    float lowest = 1e9f, highest = 0.0f;
    for (int32_t g = 0; g < model.numGroups; ++g) {
        if (model.groups[g].materialIndex >= 7) continue;
        ++buildings;
        Bounds b = groupBounds(model, g);
        EXPECT_GE(b.lo[0], -400.0f);
        EXPECT_LE(b.hi[0], 400.0f);
        EXPECT_GE(b.lo[2], -400.0f);
        EXPECT_LE(b.hi[2], 400.0f);
        EXPECT_GE(b.lo[1], 0.0f);
        lowest = std::min(lowest, b.hi[1]);
        highest = std::max(highest, b.hi[1]);
        low += b.hi[1] < 50.0f ? 1 : 0;
        tall += b.hi[1] > 100.0f ? 1 : 0;
    }
    EXPECT_GE(buildings, 100);
    EXPECT_GE(lowest, 15.0f);
    EXPECT_LE(highest, 205.0f);
    EXPECT_GT(low, buildings / 3);
    EXPECT_GE(tall, 10);
}

// The city's ground (7) and the outskirts' (17) run on to the sky dome's rim, beyond the fog.
TEST_F(ShippedPacks, GroundReachesTheSkysRim) {
    const Ms3dModel& model = city.model;
    Bounds ground;
    for (int32_t g = 0; g < model.numGroups; ++g) {
        if (model.groups[g].materialIndex != 7 && model.groups[g].materialIndex != 17) continue;
        Bounds b = groupBounds(model, g);
        EXPECT_FLOAT_EQ(b.lo[1], 0.0f) << model.groups[g].name;
        EXPECT_FLOAT_EQ(b.hi[1], 0.0f) << model.groups[g].name;
        ground.add(b.lo);
        ground.add(b.hi);
    }
    for (int axis : {0, 2}) {
        EXPECT_LE(ground.lo[axis], -1400.0f);
        EXPECT_GE(ground.hi[axis], 1400.0f);
    }
}

// Beyond the buildings' square nothing rises high enough to meet a dragon: they fly no lower than
// about 28 units there, and the camera higher still.
TEST_F(ShippedPacks, SceneryBeyondTheBuildingsStaysLow) {
    const Ms3dModel& model = city.model;
    int32_t outside = 0;
    for (int32_t g = 0; g < model.numGroups; ++g) {
        if (model.groups[g].materialIndex < 7) continue;
        for (int32_t i = 0; i < model.groups[g].numTriangles; ++i) {
            const Ms3dTriangle& tri = model.triangles[model.groups[g].triangleIndices[i]];
            for (int k = 0; k < 3; ++k) {
                const float* p = model.vertices[tri.vertexIndices[k]].position;
                if (std::max(std::fabs(p[0]), std::fabs(p[2])) <= 400.0f) continue;
                ++outside;
                ASSERT_LE(p[1], 10.0f) << model.groups[g].name << " at " << p[0] << ", " << p[2];
            }
        }
    }
    // The outskirts are built up, not an empty plain.
    EXPECT_GT(outside, 20000);
}

TEST_F(ShippedPacks, SkyDomeEnclosesTheCityAndFacesInwards) {
    const Ms3dModel& model = sky.model;
    ASSERT_GT(model.numTriangles, 0);
    double radius = 0.0;
    for (int32_t i = 0; i < model.numVertices; ++i) {
        const float* p = model.vertices[i].position;
        radius = std::max(
            radius, std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]));
    }
    EXPECT_GE(radius * 500.0, 1200.0);
    EXPECT_LE(radius * 500.0, 1500.0);
    for (int32_t t = 0; t < model.numTriangles; ++t) {
        const Ms3dTriangle& tri = model.triangles[t];
        const float* a = model.vertices[tri.vertexIndices[0]].position;
        const float* b = model.vertices[tri.vertexIndices[1]].position;
        const float* c = model.vertices[tri.vertexIndices[2]].position;
        double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
               e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
        // Counter-clockwise seen from the centre: the winding's normal points back at it.
        ASSERT_LT(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0.0) << "triangle " << t;
    }
    // The clouds and the haze round the rim, each with its texture.
    EXPECT_EQ(model.numMaterials, 2);
    EXPECT_EQ(sky.entries.size(), 3u);
}

TEST_F(ShippedPacks, TexturesArePowersOfTwoAndAllThreeKindsAreUsed) {
    int32_t raw = 0, runLength = 0, jpeg = 0;
    for (ShippedPack* pack : {&city, &sky, &dragon}) {
        for (size_t i = 1; i < pack->entries.size(); ++i) {
            TextureInfo info;
            ASSERT_TRUE(textureInfo(pack->entries[i], pack->bytes[i], info)) << "entry " << i;
            auto powerOfTwo = [](uint32_t v) { return v != 0 && (v & (v - 1)) == 0; };
            EXPECT_TRUE(powerOfTwo(info.width) && info.width <= 1024) << info.width;
            EXPECT_TRUE(powerOfTwo(info.height) && info.height <= 1024) << info.height;
            raw += info.tgaType == 2 ? 1 : 0;
            runLength += info.tgaType == 10 ? 1 : 0;
            jpeg += info.jpeg ? 1 : 0;
        }
    }
    EXPECT_GT(raw, 0);
    EXPECT_GT(runLength, 0);
    EXPECT_GT(jpeg, 0);
}

// The lit windows carry their own alpha (a 32-bit image), mostly clear with some lit panes.
TEST_F(ShippedPacks, TranslucentCityTextureHasItsOwnAlpha) {
    TextureInfo info;
    ASSERT_TRUE(textureInfo(city.entries[9], city.bytes[9], info));
    EXPECT_EQ(info.tgaType, 10u);
    EXPECT_EQ(info.bitsPerPixel, 32u);
}

}  // namespace
}  // namespace es::test
