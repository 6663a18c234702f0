#include "shell/linux/OffscreenContext.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/gl.h"

namespace {

void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST(OffscreenContext, ClearsAndReadsBackBottomRowFirst) {
    es::OffscreenContext context;
    ASSERT_TRUE(context.create(8, 4));
    clearTo(0.0f, 0.0f, 1.0f);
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
    context.release();
    context.release();
}

// Deeper colour or a shallower depth buffer would round every shaded pixel differently.
TEST(OffscreenContext, HasEightBitChannelsAndA24BitDepthBuffer) {
    es::OffscreenContext context;
    ASSERT_TRUE(context.create(5, 3));
    for (GLenum channel : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS}) {
        GLint bits = 0;
        glGetIntegerv(channel, &bits);
        EXPECT_EQ(bits, 8) << channel;
    }
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(depthBits, 24);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 5);
    EXPECT_EQ(viewport[3], 3);
}

// Contexts live side by side (a tool's viewer beside a test's): releasing one leaves the other
// drawing, and each reads back its own pixels whichever was current.
TEST(OffscreenContext, ContextsLiveSideBySide) {
    es::OffscreenContext first;
    es::OffscreenContext second;
    ASSERT_TRUE(first.create(2, 2));
    clearTo(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(second.create(3, 1));
    clearTo(0.0f, 1.0f, 0.0f);
    // Room for the larger of the two: 2 x 2 RGBA pixels.
    unsigned char pixels[2 * 2 * 4] = {};
    first.readPixels(pixels);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    second.readPixels(pixels);
    EXPECT_EQ(pixels[8], 0);
    EXPECT_EQ(pixels[9], 255);

    second.release();
    ASSERT_TRUE(first.makeCurrent());
    clearTo(0.0f, 0.0f, 1.0f);
    first.readPixels(pixels);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
    first.release();
    ASSERT_TRUE(second.create(1, 1)) << "a new context once the last one is gone";
}

TEST(OffscreenContext, RefusesAnEmptySize) {
    es::OffscreenContext context;
    EXPECT_FALSE(context.create(0, 4));
    EXPECT_FALSE(context.makeCurrent());
}

}  // namespace
