// The scene over a world built from the shipped data, started as the front ends start it: one
// frame runs the camera before the world and leaves the render state as it found it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/math/Matrix4.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "base/platform.h"
#include "scene/Scene.h"
#include "shell/common/ShowRunner.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/OffscreenContext.h"
#include "support/ShippedData.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {
namespace {

class SceneDataTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        setPlatform(&linuxPlatform);
        std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s",
                      test::shippedData().c_str());
        settings.NumDragons = 2;
        settings.WantTrail = true;
        settings.TrailLength = 50;
        settings.BGType = GetParam();
        ASSERT_TRUE(context.create(kWidth, kHeight));
        ASSERT_TRUE(show.start(settings, 42, kWidth, kHeight)) << show.failure();
        ASSERT_TRUE(show.scene->worldComplete());
        ASSERT_FALSE(linuxPlatform.quitRequested);
    }

    void TearDown() override {
        show.stop();
        context.release();
        setPlatform(nullptr);
    }

    static constexpr int32_t kWidth = 96;
    static constexpr int32_t kHeight = 72;
    LinuxPlatform linuxPlatform;
    Settings settings;
    OffscreenContext context;
    ShowRunner show;
};

TEST_P(SceneDataTest, TheCameraFollowsTheDragonAsItWasBeforeTheWorldMoves) {
    Scene& scene = *show.scene;
    const Dragon& dragon = scene.world->dragons[0];
    const Vec3 before = dragon.position;
    const Matrix4 orientation = dragon.orientation;
    Vec3 rider;
    rider.set(0.0f, 4.0f, -1.0f);
    const Vec3 expected = before + rotateVector(orientation, rider);

    scene.advance(0.1);
    scene.render();
    const CameraDirector& camera = scene.world->camera;
    ASSERT_EQ(camera.mode, CameraMode::Rider) << "no cut in the first half second";
    EXPECT_EQ(camera.desiredEye.x, expected.x);
    EXPECT_EQ(camera.desiredEye.y, expected.y);
    EXPECT_EQ(camera.desiredEye.z, expected.z);
    EXPECT_NE(dragon.position.z, before.z) << "the world moved after the camera";
    EXPECT_EQ(scene.elapsed, 0.1);
}

TEST_P(SceneDataTest, AFrameDrawsAndRestoresTheRenderState) {
    // Six seconds: the camera has glided from its start to the dragon it follows.
    for (int frame = 0; frame < 60; ++frame) show.frame(0.1);
    glFinish();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_FOG)) << "the world switches fog off after drawing";
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "every push was popped";

    unsigned char rgba[kWidth * kHeight * 4];
    context.readPixels(rgba);
    // Something besides the clear colour (0.1 grey, which is also the fog's) covers the picture.
    int drawn = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const unsigned char* p = rgba + i * 4;
        if (std::abs(p[0] - 26) > 3 || std::abs(p[1] - 26) > 3 || std::abs(p[2] - 26) > 3) ++drawn;
    }
    EXPECT_GT(drawn, kWidth * kHeight / 50) << drawn << " pixels drawn";
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, SceneDataTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace es
