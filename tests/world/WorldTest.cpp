#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "anim/Skeleton.h"
#include "assets/TextureEntry.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "city/City.h"
#include "city/PackFixtures.h"
#include "shell/linux/OffscreenContext.h"
#include "support/RecordingPlatform.h"
#include "support/TempFolder.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {
namespace {

using test::boxCorners;
using test::vec;

struct WorldTest : ::testing::Test {
    OffscreenContext context;
    test::RecordingPlatform platform;
    TempFolder folder;
    Settings settings;

    void SetUp() override {
        ASSERT_TRUE(context.create(32, 32));
        test::supplySmokeBitmap(platform);
        const std::string data = folder.path + "/";
        std::strcpy(settings.dataPath, data.c_str());
        settings.BGType = kBackgroundFog;
        settings.NumDragons = 2;
        settings.WantTrail = true;
        settings.TrailLength = 10;
        writeCity(9);
        writeDragon(kDragonMinJoints, 30.0f, 2);
    }

    void writeCity(int32_t textures, int8_t buildingMaterial = 0) {
        Ms3dModel model;
        test::buildSceneryModel(
            model,
            {{buildingMaterial, boxCorners(vec(-20, 0, -20), vec(20, 60, 20))},
             {7, boxCorners(vec(-400, -1, -400), vec(400, 0, 400))},
             {buildingMaterial, boxCorners(vec(100, 0, 100), vec(140, 120, 150))}},
            9);
        ASSERT_TRUE(test::writePack(folder.file("c.kvr"), model, textures));
    }

    void writeDragon(uint16_t joints, float fps, int32_t textures) {
        Ms3dModel model;
        test::buildDragonModel(model, joints, fps);
        ASSERT_TRUE(test::writePack(folder.file("d.kvr"), model, textures));
    }

    // Frames as the scene runs them: camera, update, draw.
    void run(World& world, int frames) {
        for (int i = 0; i < frames; ++i) {
            glLoadIdentity();
            world.camera.update(0.033, world);
            world.update(0.033, 0.033 * (i + 1));
            glEnable(GL_CULL_FACE);
            world.draw(0.033);
            glDisable(GL_CULL_FACE);
        }
    }
};

TEST_F(WorldTest, InitBuildsEverythingAndDrawsItsRandomNumbersInOrder) {
    rng().seed(4242);
    World world;
    ASSERT_TRUE(world.init(settings)) << world.failure;
    EXPECT_EQ(world.failure, nullptr);
    ASSERT_NE(world.city, nullptr);
    EXPECT_EQ(world.city->buildingCount, 2);
    ASSERT_NE(world.dragonModel, nullptr);
    ASSERT_NE(world.dragonModel->prototype, nullptr);
    ASSERT_NE(world.dragonModel->skeleton, nullptr);
    ASSERT_NE(world.dragons, nullptr);
    EXPECT_EQ(world.dragonCount, 2);
    EXPECT_EQ(world.textureCount, 2);
    EXPECT_NE(world.smokeTexture, 0u);
    EXPECT_EQ(world.particlePool.capacity, 4000);
    EXPECT_NE(world.particlePool.particles, nullptr);

    // The prototype's skin, then per dragon six placement draws and its skin, then the pool's
    // spins.
    Random replay;
    replay.seed(4242);
    const int32_t prototypeSkin = replay.next();
    for (int32_t d = 0; d < 2; ++d) {
        SCOPED_TRACE(d);
        const Dragon& dragon = world.dragons[d];
        const float z = static_cast<float>(replay.next() % 1000 - 500);
        replay.next();
        const float x = static_cast<float>(replay.next() % 1000 - 500);
        for (int i = 0; i < 3; ++i) replay.next();
        const int32_t skin = replay.next();
        EXPECT_EQ(dragon.position.z, z);
        EXPECT_EQ(dragon.position.x, x);
        EXPECT_EQ(dragon.materials[0].textureId, world.textures[skin % 2].textureId);
        EXPECT_NE(dragon.trailLeft, nullptr);
        EXPECT_EQ(dragon.trailLength, 10);
    }
    EXPECT_EQ(world.dragonModel->prototype->materials[0].textureId,
              world.textures[prototypeSkin % 2].textureId);
    EXPECT_EQ(world.particlePool.spinRate[0], static_cast<float>(replay.next() % 360 - 180));
    replay.next();
    replay.next();
    EXPECT_EQ(rng().state, replay.state);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(WorldTest, FramesRunWithFogAndWithTheSkyAndReleaseTwice) {
    for (int32_t background : {0, 1}) {
        SCOPED_TRACE(background);
        settings.BGType = background;
        if (background == 1) {
            Ms3dModel sky;
            test::buildSceneryModel(sky, {{0, {vec(-4, -4, -1), vec(4, -4, -1), vec(0, 4, -1)}}},
                                    1);
            ASSERT_TRUE(test::writePack(folder.file("b1.kvr"), sky, 1));
        }
        World world;
        ASSERT_TRUE(world.init(settings)) << world.failure;
        glEnable(GL_TEXTURE_2D);
        run(world, 90);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_FOG));
        for (int32_t d = 0; d < world.dragonCount; ++d)
            EXPECT_GE(world.dragons[d].position.y, 25.0f);
        world.release();
        world.release();
        EXPECT_EQ(world.city, nullptr);
        EXPECT_EQ(world.dragons, nullptr);
        EXPECT_EQ(world.dragonModel, nullptr);
        EXPECT_EQ(world.textures, nullptr);
        EXPECT_EQ(world.particlePool.particles, nullptr);
    }
}

TEST_F(WorldTest, CityWithoutBuildingsStillFlies) {
    writeCity(9, 7);
    World world;
    ASSERT_TRUE(world.init(settings)) << world.failure;
    EXPECT_EQ(world.city->buildingCount, 0);
    run(world, 30);
    for (int32_t d = 0; d < world.dragonCount; ++d) {
        EXPECT_EQ(world.dragons[d].avoidTimer < 0.0f, true);  // never hit anything
    }
}

TEST_F(WorldTest, DragonModelWithoutMaterialsFliesUnskinned) {
    Ms3dModel model;
    test::buildDragonModel(model, kDragonMinJoints, 30.0f);
    delete[] model.materials;
    model.materials = nullptr;
    model.numMaterials = 0;
    model.groups[0].materialIndex = -1;
    ASSERT_TRUE(test::writePack(folder.file("d.kvr"), model, 1));
    World world;
    ASSERT_TRUE(world.init(settings)) << world.failure;
    EXPECT_EQ(world.dragons[0].numMaterials, 0);
    run(world, 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WorldTest, BadPacksAndSettingsFailInitWithAReason) {
    struct Case {
        const char* name;
        std::function<void(WorldTest&)> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"dragon model short of the mouth joint", [](WorldTest& t) { t.writeDragon(2, 30.0f, 2); },
         "26 joints"},
        {"dragon model with 25 joints", [](WorldTest& t) { t.writeDragon(25, 30.0f, 2); },
         "26 joints"},
        {"dragon pack without a texture", [](WorldTest& t) { t.writeDragon(26, 30.0f, 0); },
         "no texture"},
        {"frame rate 0", [](WorldTest& t) { t.writeDragon(26, 0.0f, 2); }, "frame rate"},
        {"negative frame rate", [](WorldTest& t) { t.writeDragon(26, -24.0f, 2); }, "frame rate"},
        {"no dragon pack", [](WorldTest& t) { std::remove(t.folder.file("d.kvr").c_str()); },
         "d.kvr"},
        {"city pack with eight textures", [](WorldTest& t) { t.writeCity(8); }, "fewer textures"},
        {"no dragons", [](WorldTest& t) { t.settings.NumDragons = 0; }, "NumDragons"},
        {"trails of no length", [](WorldTest& t) { t.settings.TrailLength = 0; }, "TrailLength"},
        {"data path too long",
         [](WorldTest& t) {
             std::memset(t.settings.dataPath, 'x', 255);
             t.settings.dataPath[255] = '\0';
         },
         "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange(*this);
        World world;
        EXPECT_FALSE(world.init(settings));
        ASSERT_NE(world.failure, nullptr);
        EXPECT_NE(std::string(world.failure).find(c.reason), std::string::npos) << world.failure;
        // A half-built world never counts as complete, so it neither moves nor draws; what it
        // built goes with release.
        EXPECT_EQ(world.dragons, nullptr);
        world.update(0.033, 0.033);
        world.draw(0.033);
        world.release();
        EXPECT_EQ(world.city, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(WorldTest, WorldThatWasNeverBuiltNeitherMovesNorDraws) {
    World world;
    rng().seed(9);
    world.update(0.1, 0.1);
    world.draw(0.1);
    EXPECT_EQ(rng().state, 9u);
    world.release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace es
