#include "shell/linux/EglConfigChoice.h"

#include <gtest/gtest.h>

namespace es {
namespace {

// Configs as EGL lists them, deeper colour first, for the window (no alpha, depth from 16) and the
// offscreen buffer (8-bit alpha, depth from 24).
TEST(EglConfigChoice, TakesExactlyEightBitsTheAlphaAskedAndTheDepthNearest24) {
    const EglConfigInfo configs[] = {
        {10, 10, 10, 2, 24},  // 0: listed first by EGL, and not 8 bits a channel
        {8, 8, 8, 8, 24},     // 1
        {8, 8, 8, 0, 32},     // 2
        {8, 8, 8, 0, 24},     // 3
        {8, 8, 8, 0, 0},      // 4
        {8, 8, 8, 8, 32},     // 5
        {8, 8, 8, 0, 16},     // 6
        {8, 8, 8, 0, 24},     // 7: the same as 3, later
    };
    const EglConfigWish window{0, 16};
    const EglConfigWish offscreen{8, 24};
    struct Case {
        const char* name;
        EglConfigWish wish;
        int count;  // of the configs above, from the first
        int chosen;
    } cases[] = {
        {"window: 24 bits of depth, the earlier of two", window, 8, 3},
        {"window: 32 bits when no 24 come before", window, 3, 2},
        {"window: an alpha config would make the show see-through", window, 2, -1},
        {"offscreen: 8-bit alpha and 24 bits of depth", offscreen, 8, 1},
        {"offscreen: nothing of 8 bits a channel", offscreen, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseEglConfig(c.wish, configs, c.count), c.chosen);
    }
    const EglConfigInfo shallow[] = {{8, 8, 8, 0, 0}, {8, 8, 8, 0, 16}, {8, 8, 8, 8, 16}};
    EXPECT_EQ(chooseEglConfig(window, shallow, 3), 1);
    EXPECT_EQ(chooseEglConfig(offscreen, shallow, 3), -1);
}

// Multisampled configs as EGL lists them, after the plain ones: never more samples than asked,
// the most of those, and none when none are asked (the shots of the software renderer stay as
// they were).
TEST(EglConfigChoice, TakesTheMostSamplesUpToTheAskedAndNoneWhenNoneAreAsked) {
    const EglConfigInfo configs[] = {
        {8, 8, 8, 8, 24, 0},   // 0
        {8, 8, 8, 8, 24, 2},   // 1
        {8, 8, 8, 8, 24, 4},   // 2
        {8, 8, 8, 8, 32, 4},   // 3: more depth than wanted
        {8, 8, 8, 8, 24, 16},  // 4
    };
    struct Case {
        const char* name;
        int samples;
        int chosen;
    } cases[] = {
        {"none asked: the plain config", 0, 0},
        {"four: the four-sample config nearest 24 bits of depth", 4, 2},
        {"eight, which no config has: the four below it", 8, 2},
        {"three: two", 3, 1},
        {"sixteen", 16, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseEglConfig(EglConfigWish{8, 24, c.samples}, configs, 5), c.chosen);
    }
    const EglConfigInfo onlySampled[] = {{8, 8, 8, 8, 24, 4}};
    EXPECT_EQ(chooseEglConfig(EglConfigWish{8, 24, 0}, onlySampled, 1), -1);
}

}  // namespace
}  // namespace es
