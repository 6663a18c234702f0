#include "shell/linux/OffscreenContext.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/gl.h"

namespace {

TEST(OffscreenContext, ClearsAndReadsBackBottomRowFirst) {
    es::OffscreenContext context;
    ASSERT_TRUE(context.create(8, 4));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A red bottom row: glReadPixels order puts it first.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<unsigned char> pixels(8 * 4 * 4);
    context.readPixels(pixels.data());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[8 * 4 * 3 + 0], 0);
    EXPECT_EQ(pixels[8 * 4 * 3 + 2], 255);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    context.release();
    context.release();
}

TEST(OffscreenContext, RefusesAnEmptySize) {
    es::OffscreenContext context;
    EXPECT_FALSE(context.create(0, 4));
}

}  // namespace
