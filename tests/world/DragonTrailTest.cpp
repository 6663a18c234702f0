#include <gtest/gtest.h>

#include "base/Settings.h"
#include "base/gl.h"
#include "shell/linux/OffscreenContext.h"
#include "world/DragonRig.h"

namespace es {
namespace {

using test::DragonRig;
using test::vec;

TEST(DragonTrail, AlphaFadesFromTheAnchorToTheOldestSample) {
    const float expected[10] = {0.0f,   0.675f, 0.6f,   0.525f, 0.45f,
                                0.375f, 0.3f,   0.225f, 0.15f,  0.075f};
    for (int32_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(trailAlpha(i, 10), expected[i]) << i;
    EXPECT_EQ(trailAlpha(0, 1), 0.0f);
}

struct TrailTest : ::testing::Test {
    DragonRig rig;
    Dragon dragon;

    void SetUp() override {
        Settings settings;
        settings.WantTrail = true;
        settings.TrailLength = 3;
        rig.make(dragon, settings);
        dragon.position = vec(1, 2, 3);
    }
};

TEST_F(TrailTest, HistoryShiftsEveryTwentiethOfASecondAndTheNewestPairFollowsTheAnchor) {
    dragon.trailLeft[0] = vec(7, 7, 7);
    dragon.anchorOffset = vec(0, 0, -4);
    dragon.bobOffset = 0.25f;
    dragon.sampleTrail(0.03);  // the timer starts at 0: shift at once
    EXPECT_FLOAT_EQ(dragon.trailTimer, 0.05f);
    EXPECT_EQ(dragon.trailLeft[1].x, 7.0f);
    EXPECT_EQ(dragon.trailLeft[0].x, 0.5f);
    EXPECT_EQ(dragon.trailLeft[0].y, 2.25f);
    EXPECT_EQ(dragon.trailLeft[0].z, -1.0f);
    EXPECT_EQ(dragon.trailRight[0].x, 1.5f);

    dragon.trailLeft[0] = vec(8, 8, 8);
    dragon.sampleTrail(0.03);  // 0.02 left: no shift
    EXPECT_EQ(dragon.trailLeft[1].x, 7.0f);
    dragon.sampleTrail(0.03);
    EXPECT_EQ(dragon.trailLeft[2].x, 7.0f);  // the oldest pair drops off the end
    EXPECT_EQ(dragon.trailLeft[1].x, 0.5f);

    // The ribbon rolls with the anchor's lagging roll.
    dragon.anchorAngles.z = 90.0f;
    dragon.anchorOffset = vec(0, 0, 0);
    dragon.sampleTrail(0.0);
    EXPECT_NEAR(dragon.trailLeft[0].x, 1.0f - 0.25f, 1e-6);
    EXPECT_NEAR(dragon.trailLeft[0].y, 2.0f - 0.5f, 1e-6);
}

TEST_F(TrailTest, AnchorLagsBehindTheDirectionAndTheAngles) {
    dragon.direction = vec(0, 0, 1);
    dragon.yaw = 90.0f;
    dragon.followAnchor(0.1);
    const float step = 0.1f;
    EXPECT_EQ(dragon.anchorOffset.z, static_cast<float>((-4.5 * 1.0f - 0.0f) * step * 4));
    EXPECT_EQ(dragon.anchorAngles.y, (90.0f - 0.0f) * step * 2);
    const Matrix4 expected = matrixFromEuler(0.0f, dragon.anchorAngles.y, 0.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dragon.anchorMatrix.m[i], expected.m[i]) << i;
}

TEST_F(TrailTest, DrawLeavesTheStateAsItFoundItAndTheLastTrailColourCurrent) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(16, 16));
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    dragon.update(0.03, rig.world);
    dragon.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.2f);
    EXPECT_FLOAT_EQ(colour[3], trailAlpha(2, 3));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

TEST(DragonTrailOff, OnlyTheBodyIsDrawn) {
    DragonRig rig;
    Dragon dragon;
    rig.make(dragon);
    OffscreenContext context;
    ASSERT_TRUE(context.create(16, 16));
    dragon.update(0.03, rig.world);
    dragon.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);  // no trail colour was set
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
}  // namespace es
