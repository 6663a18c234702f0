#include "shell/x11/GlxConfigChoice.h"

#include <gtest/gtest.h>

#include <vector>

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

// Samples come before the score: never more than wanted, the most of those, and a lower score
// with more samples beats a higher one with fewer.
TEST(GlxConfigChoice, TheMostSamplesUpToTheWantedComeBeforeTheScore) {
    auto sampled = [](int colour, int depth, int samples) {
        GlxConfigInfo info = config(colour, depth);
        info.samples = samples;
        return info;
    };
    struct Case {
        const char* name;
        int wanted;
        int chosen;
    } cases[] = {
        {"none wanted: the best plain config", 0, 1},
        {"four: four samples, though its depth is less", 4, 2},
        {"two: two samples", 2, 3},
        {"eight: the four, no config having more within eight", 8, 2},
    };
    const GlxConfigInfo configs[] = {sampled(24, 16, 0), sampled(24, 24, 0), sampled(24, 16, 4),
                                     sampled(24, 24, 2), sampled(24, 24, 16)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlxConfigChooser chooser;
        chooser.wantedSamples = c.wanted;
        for (int i = 0; i < 5; ++i) chooser.consider(i, configs[i]);
        EXPECT_EQ(chooser.bestIndex, c.chosen);
        EXPECT_EQ(chooser.bestSamples, configs[c.chosen].samples);
    }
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

// The shell looks a config's visual up only when mayTake says it could still win: over a list
// of configs that skip changes no choice.
TEST(GlxConfigChoice, SkippingTheVisualLookUpKeepsTheChoice) {
    GlxConfigInfo single = config(32, 24);
    single.doubleBuffered = false;
    GlxConfigInfo noVisual = config(32, 32);
    noVisual.hasVisual = false;
    const std::vector<std::vector<GlxConfigInfo>> lists = {
        {config(24, 16, true), config(24, 24), config(24, 24), config(32, 32, false, 32),
         config(24, 32)},
        {single, noVisual, config(16, 16), config(32, 24, false, 32), config(16, 16)},
        {config(32, 24, false, 32), config(16, 0, true), config(16, 0, true)},
        {single, noVisual},
    };
    for (size_t l = 0; l < lists.size(); ++l) {
        GlxConfigChooser all;
        GlxConfigChooser gated;
        int lookUps = 0;
        for (size_t i = 0; i < lists[l].size(); ++i) {
            const GlxConfigInfo& info = lists[l][i];
            all.consider(static_cast<int>(i), info);
            if (!gated.mayTake(info)) continue;
            ++lookUps;
            gated.consider(static_cast<int>(i), info);
        }
        EXPECT_EQ(gated.bestIndex, all.bestIndex) << "list " << l;
        EXPECT_EQ(gated.bestScore, all.bestScore) << "list " << l;
        EXPECT_LT(lookUps, static_cast<int>(lists[l].size())) << "list " << l;
    }
    EXPECT_FALSE(GlxConfigChooser{}.mayTake(single));
    GlxConfigChooser chosen;
    chosen.consider(0, config(24, 24));
    EXPECT_FALSE(chosen.mayTake(config(24, 24))) << "a tie cannot win";
    EXPECT_TRUE(chosen.mayTake(config(24, 32)));
}

}  // namespace
}  // namespace es
