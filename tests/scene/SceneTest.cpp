#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/Random.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "scene/Scene.h"
#include "shell/linux/OffscreenContext.h"
#include "support/RecordingPlatform.h"
#include "world/World.h"

namespace es {
namespace {

// A scene on an offscreen context whose world cannot load: the data folder holds no packs.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.create(64, 48));
        std::strcpy(settings.dataPath, "/nonexistent-emberspire-data");
        settings.NumDragons = 1;
    }

    // The far plane that the projection of the last render used (near plane 1).
    static float projectedFarPlane() {
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        return m[14] / (m[10] + 1.0f);
    }

    OffscreenContext context;
    test::RecordingPlatform platform;
    Settings settings;
};

TEST_F(SceneTest, ConstructionTouchesNothing) {
    const Scene scene;
    EXPECT_EQ(scene.elapsed, 0.0);
    EXPECT_EQ(scene.delta, 0.0);
    EXPECT_EQ(scene.world, nullptr);
    EXPECT_FALSE(scene.worldComplete());
}

TEST_F(SceneTest, FarPlaneFollowsTheBackgroundType) {
    struct Case {
        int32_t bgType;
        float farPlane;
    };
    const Case cases[] = {{0, 600.0f}, {1, 3000.0f}, {-1, 3000.0f}, {2, 3000.0f}};
    for (const Case& c : cases) {
        settings.BGType = c.bgType;
        Scene scene;
        ASSERT_TRUE(scene.init(64, 48, settings));
        EXPECT_EQ(scene.farPlane, c.farPlane) << c.bgType;
        scene.render();
        EXPECT_NEAR(projectedFarPlane(), c.farPlane, c.farPlane * 1e-3) << c.bgType;
        scene.shutdown();
    }
}

TEST_F(SceneTest, ProjectionUsesTheViewportAspectAndFortyFiveDegrees) {
    Scene scene;
    ASSERT_TRUE(scene.init(640, 480, settings));
    scene.render();
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5], 1.0 / std::tan(22.5 * 0.017453292519943295), 1e-5);
    EXPECT_NEAR(m[5] / m[0], 640.0 / 480.0, 1e-5);
    scene.shutdown();
}

TEST_F(SceneTest, FogParametersAreSetButFogStaysOff) {
    settings.BGType = kBackgroundFog;
    Scene scene;
    ASSERT_TRUE(scene.init(64, 48, settings));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
    GLfloat start = 0.0f;
    GLfloat end = 0.0f;
    GLfloat colour[4] = {};
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ(start, 50.0f);
    EXPECT_EQ(end, 500.0f);
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    GLint blend[2] = {};
    glGetIntegerv(GL_BLEND_SRC, &blend[0]);
    glGetIntegerv(GL_BLEND_DST, &blend[1]);
    EXPECT_EQ(blend[0], GL_SRC_ALPHA);
    EXPECT_EQ(blend[1], GL_ONE_MINUS_SRC_ALPHA);
    scene.shutdown();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(SceneTest, ElapsedIncludesTheCurrentDelta) {
    Scene scene;
    scene.advance(0.5);
    scene.advance(0.0311);
    EXPECT_EQ(scene.delta, 0.0311);
    EXPECT_EQ(scene.elapsed, 0.5 + 0.0311);
}

TEST_F(SceneTest, TheDataPathGetsItsSeparator) {
    Scene scene;
    ASSERT_TRUE(scene.init(64, 48, settings));
    EXPECT_EQ(std::string(settings.dataPath),
              std::string("/nonexistent-emberspire-data") + kPathSeparator);
    // Once there, it is not doubled.
    ASSERT_TRUE(scene.init(64, 48, settings));
    EXPECT_EQ(std::string(settings.dataPath),
              std::string("/nonexistent-emberspire-data") + kPathSeparator);
    scene.shutdown();
}

TEST_F(SceneTest, AWorldThatFailsToLoadQuitsSilentlyAndIsNeverDrawn) {
    Scene scene;
    ASSERT_TRUE(scene.init(64, 48, settings));
    EXPECT_EQ(platform.quitRequests, 1);
    ASSERT_NE(scene.world, nullptr) << "the half-built world stays for shutdown";
    EXPECT_FALSE(scene.worldComplete());

    rng().seed(77);
    const float timerBefore = scene.world->camera.modeTimer;
    scene.advance(0.1);
    scene.render();
    EXPECT_EQ(rng().state, 77u) << "no camera cut, no world update";
    EXPECT_EQ(scene.world->camera.modeTimer, timerBefore);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[14], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // The frame is only the clear colour.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    scene.render();
    unsigned char rgba[64 * 48 * 4];
    context.readPixels(rgba);
    EXPECT_NEAR(rgba[0], 51, 1);
    EXPECT_NEAR(rgba[(48 * 64 - 1) * 4 + 1], 102, 1);
    EXPECT_NEAR(rgba[(48 * 64 - 1) * 4 + 2], 153, 1);

    scene.shutdown();
    EXPECT_EQ(scene.world, nullptr);
    scene.shutdown();  // a second shutdown finds nothing to release
}

TEST_F(SceneTest, FailureNamesWhatCouldNotBeBuilt) {
    Scene scene;
    EXPECT_STREQ(scene.failure(), "not enough memory for the world") << "no world at all";
    ASSERT_TRUE(scene.init(64, 48, settings));
    ASSERT_NE(scene.failure(), nullptr);
    EXPECT_NE(std::string(scene.failure()).find("c.kvr"), std::string::npos) << scene.failure();
    scene.shutdown();
}

TEST_F(SceneTest, ReshapeMovesTheNextProjectionToTheNewAspect) {
    Scene scene;
    ASSERT_TRUE(scene.init(64, 48, settings));
    scene.reshape(200, 50);
    EXPECT_EQ(scene.width, 200);
    EXPECT_EQ(scene.height, 50);
    scene.render();
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5] / m[0], 4.0, 1e-5);
    scene.shutdown();
}

TEST_F(SceneTest, InitAgainReplacesTheWorld) {
    Scene scene;
    ASSERT_TRUE(scene.init(64, 48, settings));
    scene.world->camera.modeTimer = 42.0f;
    ASSERT_TRUE(scene.init(32, 16, settings));
    ASSERT_NE(scene.world, nullptr);
    EXPECT_EQ(scene.world->camera.modeTimer, 0.5f) << "a fresh world with a fresh camera";
    EXPECT_EQ(scene.width, 32);
    EXPECT_EQ(scene.height, 16);
    scene.shutdown();
}

}  // namespace
}  // namespace es
