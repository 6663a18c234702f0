#include "shell/common/DrawableLimit.h"

#include <gtest/gtest.h>

#include "base/gl.h"
#include "shell/linux/OffscreenContext.h"

namespace es {
namespace {

TEST(DrawableLimit, ClampCutsEachSideToTheLimitAndSaysWhetherItDid) {
    const DrawableLimit limit = DrawableLimit{4096, 2048}.within(1920, 4000);
    EXPECT_EQ(limit.width, 1920);
    EXPECT_EQ(limit.height, 2048);
    struct Case {
        int32_t width, height;
        bool cut;
        int32_t clampedWidth, clampedHeight;
    };
    const Case cases[] = {
        {800, 600, false, 800, 600},      {1920, 2048, false, 1920, 2048},
        {32767, 600, true, 1920, 600},    {800, 32767, true, 800, 2048},
        {32767, 32767, true, 1920, 2048},
    };
    for (const Case& c : cases) {
        int32_t w = c.width;
        int32_t h = c.height;
        EXPECT_EQ(limit.clamp(w, h), c.cut) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.clampedWidth);
        EXPECT_EQ(h, c.clampedHeight);
    }
}

TEST(DrawableLimit, OfContextIsWhatTheContextReports) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(16, 16));
    GLint dims[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    const DrawableLimit limit = DrawableLimit::ofContext();
    EXPECT_EQ(limit.width, dims[0]);
    EXPECT_EQ(limit.height, dims[1]);
    EXPECT_GE(limit.width, 16);
}

}  // namespace
}  // namespace es
