// The runner every front end drives, on an offscreen context over a data folder without packs:
// start seeds, sets the state and the viewport and says why the show could not be built; frame
// and stop are safe after that.
#include "shell/common/ShowRunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/Random.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "scene/Scene.h"
#include "shell/linux/OffscreenContext.h"
#include "support/RecordingPlatform.h"

namespace es {
namespace {

class ShowRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.create(64, 48));
        std::strcpy(settings.dataPath, "/nonexistent-emberspire-data");
    }

    OffscreenContext context;
    test::RecordingPlatform platform;
    Settings settings;
};

TEST_F(ShowRunnerTest, StartSetsTheFrameStateAndReportsAWorldThatCannotLoad) {
    ShowRunner show;
    EXPECT_FALSE(show.start(settings, 1234, 64, 48));
    ASSERT_NE(show.failure(), nullptr);
    EXPECT_NE(std::string(show.failure()).find("c.kvr"), std::string::npos) << show.failure();
    EXPECT_EQ(platform.quitRequests, 1);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
    ASSERT_NE(show.scene, nullptr);
    EXPECT_EQ(std::string(settings.dataPath),
              std::string("/nonexistent-emberspire-data") + kPathSeparator);

    // Nothing of the show drew a number: the generator stands where start seeded it.
    Random seeded;
    seeded.seed(1234);
    EXPECT_EQ(rng().state, seeded.state);

    show.stop();
    EXPECT_EQ(show.scene, nullptr);
    show.stop();
}

TEST_F(ShowRunnerTest, ReshapeMovesTheViewportAndTheScene) {
    ShowRunner show;
    show.start(settings, 1, 64, 48);
    show.reshape(32, 16);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
    EXPECT_EQ(show.scene->width, 32);
    EXPECT_EQ(show.scene->height, 16);

    // A frame of a show that could not load is the clear colour alone.
    show.frame(0.1);
    EXPECT_EQ(show.scene->elapsed, 0.1);
    unsigned char rgba[64 * 48 * 4];
    context.readPixels(rgba);
    EXPECT_NEAR(rgba[0], 26, 1);
    show.stop();
}

}  // namespace
}  // namespace es
