#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/TextureEntry.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "city/City.h"
#include "city/PackFixtures.h"
#include "shell/linux/OffscreenContext.h"
#include "support/RecordingPlatform.h"
#include "support/TempFolder.h"

namespace es {
namespace {

using test::boxCorners;
using test::GroupSpec;
using test::vec;

struct CityTest : ::testing::Test {
    OffscreenContext context;
    test::RecordingPlatform platform;
    TempFolder folder;
    Settings settings;
    City city;

    void SetUp() override {
        ASSERT_TRUE(context.create(16, 16));
        const std::string data = folder.path + "/";
        ASSERT_LT(data.size(), sizeof settings.dataPath);
        std::strcpy(settings.dataPath, data.c_str());
        settings.BGType = kBackgroundFog;
    }

    void writeCity(const std::vector<GroupSpec>& groups, uint16_t materials, int32_t textures) {
        Ms3dModel model;
        test::buildSceneryModel(model, groups, materials);
        ASSERT_TRUE(test::writePack(folder.file("c.kvr"), model, textures));
    }

    // A sky of one triangle that fills the view once scaled by 500.
    void writeSky() {
        Ms3dModel model;
        test::buildSceneryModel(model, {{0, {vec(-4, -4, -1), vec(4, -4, -1), vec(0, 4, -1)}}}, 1);
        ASSERT_TRUE(test::writePack(folder.file("b1.kvr"), model, 1));
    }

    // A city whose only group lies far outside the test's view.
    void writeOutOfSightCity() {
        writeCity({{7, boxCorners(vec(5000, 0, 5000), vec(5001, 1, 5001))}}, 9, 9);
    }

    // The centre pixel after drawing with an orthographic view of +-1000.
    unsigned char centreAfterDraw(int32_t bgType) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1000, 1000, -1000, 1000, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        city.draw(bgType);
        unsigned char pixels[16 * 16 * 4];
        context.readPixels(pixels);
        return pixels[(8 * 16 + 8) * 4];
    }
};

TEST_F(CityTest, BuildingBoxesSpanTheGroundInGroupOrderAndSkipScenery) {
    writeCity({{0, boxCorners(vec(-5, 3, -6), vec(5, 40, 6))},     // above the ground
               {8, boxCorners(vec(0, 0, 0), vec(1, 1, 1))},        // translucent scenery
               {-1, boxCorners(vec(1, -10, 2), vec(3, -2, 4))},    // no material, wholly below
               {7, boxCorners(vec(0, 0, 0), vec(100, 1, 100))},    // ground
               {6, boxCorners(vec(10, 0, 20), vec(20, 15, 30))}},  // last building material
              9, 9);
    ASSERT_TRUE(city.build(settings)) << city.failure;
    EXPECT_EQ(city.failure, nullptr);
    ASSERT_EQ(city.buildingCount, 3);
    struct Expected {
        Vec3 min, max, centre;
    };
    const Expected expected[] = {
        {vec(-5, 0, -6), vec(5, 40, 6), vec(0, 20, 0)},
        {vec(1, -10, 2), vec(3, 0, 4), vec(2, -5, 3)},
        {vec(10, 0, 20), vec(20, 15, 30), vec(15, 7.5f, 25)},
    };
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        const BuildingBox& box = city.buildings[b];
        EXPECT_EQ(box.min.x, expected[b].min.x);
        EXPECT_EQ(box.min.y, expected[b].min.y);
        EXPECT_EQ(box.min.z, expected[b].min.z);
        EXPECT_EQ(box.max.x, expected[b].max.x);
        EXPECT_EQ(box.max.y, expected[b].max.y);
        EXPECT_EQ(box.max.z, expected[b].max.z);
        EXPECT_EQ(box.centre.x, expected[b].centre.x);
        EXPECT_EQ(box.centre.y, expected[b].centre.y);
        EXPECT_EQ(box.centre.z, expected[b].centre.z);
    }
    EXPECT_NE(city.firstList, 0u);
    EXPECT_EQ(city.skyList, 0u);  // fog: the sky pack is not even looked for
    EXPECT_EQ(city.skyTextures, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The ground of 250 small triangles marching along x, 10 apart: runs of 100 keep that order and
// each is bounded on its own, so the far end of the ground can be skipped without the near one.
TEST_F(CityTest, LargeGroupsAreCutIntoRunsInOrderEachWithItsOwnBounds) {
    std::vector<Vec3> ground;
    for (int i = 0; i < 250; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        for (const Vec3& corner : {vec(x, 0, 0), vec(x + 1, 0, 0), vec(x, 0, -1)}) {
            ground.push_back(corner);
        }
    }
    writeCity({{0, boxCorners(vec(0, 0, 0), vec(1, 1, 1))}, {7, ground}}, 9, 9);
    ASSERT_TRUE(city.build(settings)) << city.failure;
    ASSERT_EQ(city.pieceCount, 4);
    ASSERT_EQ(city.opaqueCount, 4);
    const float runStart[] = {0.0f, 1000.0f, 2000.0f};
    const float runEnd[] = {991.0f, 1991.0f, 2491.0f};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const CityPiece& piece = city.pieces[1 + r];
        EXPECT_EQ(piece.material, 7);
        EXPECT_EQ(piece.list, city.firstList + 1 + static_cast<uint32_t>(r));
        EXPECT_EQ(piece.lo.x, runStart[r]);
        EXPECT_EQ(piece.hi.x, runEnd[r]);
        EXPECT_EQ(piece.lo.z, -1.0f);
        EXPECT_EQ(piece.hi.z, 0.0f);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CityTest, CityWithoutBuildingsIsValid) {
    writeCity(
        {{7, boxCorners(vec(0, 0, 0), vec(1, 1, 1))}, {9, boxCorners(vec(2, 0, 0), vec(3, 1, 1))}},
        10, 10);
    ASSERT_TRUE(city.build(settings)) << city.failure;
    EXPECT_EQ(city.buildingCount, 0);
    EXPECT_EQ(city.buildings, nullptr);
}

TEST_F(CityTest, PackWithFewerTexturesThanTheListBindsFailsTheBuild) {
    struct Case {
        const char* name;
        uint16_t materials;
        int32_t textures;
        bool builds;
    };
    const Case cases[] = {
        {"nine materials, eight textures", 9, 8, false},
        {"two materials still bind the translucent texture 8", 2, 2, false},
        {"twelve materials, ten textures", 12, 10, false},
        {"twelve materials, twelve textures", 12, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeCity({{0, boxCorners(vec(0, 0, 0), vec(1, 1, 1))}}, c.materials, c.textures);
        City built;
        EXPECT_EQ(built.build(settings), c.builds);
        if (!c.builds) {
            ASSERT_NE(built.failure, nullptr);
            EXPECT_NE(std::string(built.failure).find("fewer textures"), std::string::npos);
            EXPECT_EQ(built.firstList, 0u);
        }
        built.release();
    }
}

TEST_F(CityTest, MissingPacksAndOverlongDataPathsFailCleanly) {
    EXPECT_FALSE(city.build(settings));  // no c.kvr at all
    ASSERT_NE(city.failure, nullptr);
    EXPECT_NE(std::string(city.failure).find("c.kvr"), std::string::npos);
    city.release();

    writeOutOfSightCity();
    settings.BGType = kBackgroundSky;  // the sky pack is missing
    EXPECT_FALSE(city.build(settings));
    EXPECT_NE(std::string(city.failure).find("b1.kvr"), std::string::npos);
    city.release();

    // 255 characters: "c.kvr" and its terminator no longer fit the 260-character buffer.
    std::memset(settings.dataPath, 'x', 255);
    settings.dataPath[255] = '\0';
    EXPECT_FALSE(city.build(settings));
    EXPECT_NE(std::string(city.failure).find("too long"), std::string::npos);
    city.release();
    city.release();  // a second release finds nothing left
    EXPECT_EQ(city.cityTextures, nullptr);
}

TEST_F(CityTest, SkyListIsDrawnOnlyForAPositiveBackground) {
    writeOutOfSightCity();
    writeSky();
    settings.BGType = -1;  // loaded and compiled, never drawn
    ASSERT_TRUE(city.build(settings)) << city.failure;
    EXPECT_NE(city.skyList, 0u);
    EXPECT_NE(city.skyTextures, nullptr);
    EXPECT_EQ(centreAfterDraw(-1), 0);
    EXPECT_EQ(centreAfterDraw(0), 0);
    EXPECT_NE(centreAfterDraw(1), 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));  // the sky list switches lighting off for itself only
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CityTest, SkyPackWithFewerTexturesThanMaterialsFailsTheBuild) {
    writeOutOfSightCity();
    Ms3dModel sky;
    test::buildSceneryModel(sky, {{1, {vec(-4, -4, -1), vec(4, -4, -1), vec(0, 4, -1)}}}, 2);
    ASSERT_TRUE(test::writePack(folder.file("b1.kvr"), sky, 1));
    settings.BGType = kBackgroundSky;
    EXPECT_FALSE(city.build(settings));
    ASSERT_NE(city.failure, nullptr);
    EXPECT_NE(std::string(city.failure).find("b1.kvr"), std::string::npos);
    EXPECT_EQ(city.skyList, 0u);
}

TEST_F(CityTest, DrawingACityThatWasNeverBuiltDoesNothing) {
    EXPECT_EQ(centreAfterDraw(1), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace es
