#include <gtest/gtest.h>

#include <vector>

#include "assets/PackFile.h"
#include "assets/Pipeline.h"
#include "shell/linux/BitmapTable.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/OffscreenContext.h"
#include "support/GlTexture.h"

namespace {

// The program's own bitmaps, compiled in from the generator's files and decoded when loaded.
TEST(EmbeddedBitmaps, BothResourcesAreThere) {
    es::LinuxPlatform platform;
    es::BitmapImage smoke;
    ASSERT_TRUE(platform.loadBitmap(106, smoke));
    EXPECT_EQ(smoke.width, 64);
    EXPECT_EQ(smoke.height, 16);
    platform.releaseBitmap(smoke);
    es::BitmapImage title;
    ASSERT_TRUE(platform.loadBitmap(107, title));
    EXPECT_GT(title.width, 0);
    EXPECT_GT(title.height, 0);
    platform.releaseBitmap(title);
}

// The smoke sprite becomes a 64 x 16 RGBA texture whose black background is fully transparent.
TEST(EmbeddedBitmaps, SmokeSpriteTexture) {
    es::LinuxPlatform platform;
    es::setPlatform(&platform);
    es::OffscreenContext context;
    ASSERT_TRUE(context.create(4, 4));
    const uint32_t id = es::textureFromBitmap(106, es::kAlphaBrightness);
    ASSERT_NE(id, 0u);
    int32_t w = 0;
    int32_t h = 0;
    std::vector<unsigned char> rgba = es::test::readTexture(id, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 16);
    int black = 0;
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const bool isBlack = rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
        if (isBlack) {
            ++black;
            EXPECT_EQ(rgba[i + 3], 0);
        } else {
            ++lit;
            EXPECT_GT(rgba[i + 3], 0);
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(lit, 0);
    es::setPlatform(nullptr);
}

}  // namespace
