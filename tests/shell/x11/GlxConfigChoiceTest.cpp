#include "shell/x11/GlxConfigChoice.h"

#include <gtest/gtest.h>

namespace es {
namespace {

GlxConfigInfo config(int colour, int depth, bool slow = false, int visualDepth = 24) {
    GlxConfigInfo info;
    info.doubleBuffered = true;
    info.rgba = true;
    info.windowDrawable = true;
    info.hasVisual = true;
    info.visualDepth = visualDepth;
    info.colourBits = colour;
    info.depthBits = depth;
    info.slowCaveat = slow;
    return info;
}

TEST(GlxConfigChoice, ScoresLikeThePixelFormats) {
    EXPECT_EQ(glxConfigScore(config(16, 16)), 16 + 32 + 2000);
    EXPECT_EQ(glxConfigScore(config(24, 24)), 24 + 48 - 4 + 2000);
    EXPECT_EQ(glxConfigScore(config(32, 24)), 32 + 48 - 8 + 2000);
    EXPECT_EQ(glxConfigScore(config(32, 24, true)), 32 + 48 - 8);
}

TEST(GlxConfigChoice, OnlyDoubleBufferedOpaqueRgbaWindowsTakePart) {
    GlxConfigInfo single = config(32, 24);
    single.doubleBuffered = false;
    GlxConfigInfo indexed = config(32, 24);
    indexed.rgba = false;
    GlxConfigInfo pixmapOnly = config(32, 24);
    pixmapOnly.windowDrawable = false;
    GlxConfigInfo noVisual = config(32, 24);
    noVisual.hasVisual = false;
    for (const GlxConfigInfo& info :
         {single, indexed, pixmapOnly, noVisual, config(32, 24, false, 32)})
        EXPECT_FALSE(glxConfigQualifies(info));
    EXPECT_TRUE(glxConfigQualifies(config(16, 0)));
}

TEST(GlxConfigChoice, StrictlyBetterWinsAndTheEarlierKeepsATie) {
    GlxConfigChooser chooser;
    GlxConfigInfo alphaVisual = config(32, 32, false, 32);
    chooser.consider(0, config(24, 16, true));  // software caveat
    chooser.consider(1, config(24, 24));
    chooser.consider(2, config(24, 24));  // a tie keeps 1
    chooser.consider(3, alphaVisual);     // would score higher, but is see-through
    EXPECT_EQ(chooser.bestIndex, 1);
    chooser.consider(4, config(24, 32));
    EXPECT_EQ(chooser.bestIndex, 4);

    GlxConfigChooser none;
    none.consider(0, alphaVisual);
    EXPECT_EQ(none.bestIndex, -1);
}

}  // namespace
}  // namespace es
