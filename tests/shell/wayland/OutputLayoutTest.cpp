// Where the show goes across outputs.
#include <gtest/gtest.h>

#include "shell/wayland/OutputLayout.h"

namespace es {
namespace {

bool same(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The result is an index into the list, with -1 for an empty one. In the second list only entry 1
// starts at 0,0; in the third none does, so entry 0 is taken.
TEST(OutputLayout, PrimaryIsTheOutputAtTheOriginElseTheFirstAnnounced) {
    EXPECT_EQ(choosePrimaryOutput({}), -1);
    EXPECT_EQ(choosePrimaryOutput({{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}}), 1);
    EXPECT_EQ(choosePrimaryOutput({{100, 0, 640, 480}, {740, 0, 640, 480}}), 0);
}

TEST(OutputLayout, SpanningGivesEachOutputItsPlaceInTheBoundingBox) {
    // A smaller output to the left of and above the origin.
    const std::vector<ScreenRect> outputs = {{0, 0, 1920, 1080}, {-1280, -200, 1280, 1024}};
    // The left edge is min(0, -1280) and the right edge max(1920, 0), so the width is 3200; top
    // -200 and bottom 1080 give the height 1280.
    EXPECT_TRUE(same(outputBounds(outputs), ScreenRect{-1280, -200, 3200, 1280}));
    EXPECT_TRUE(same(showView(outputs, true), ScreenRect{0, 0, 3200, 1280}));
    // A part is the output's corner less the box's corner: 0 - (-1280) = 1280 and 0 - (-200) =
    // 200.
    EXPECT_TRUE(same(outputPart(outputs, 0, true), ScreenRect{1280, 200, 1920, 1080}));
    EXPECT_TRUE(same(outputPart(outputs, 1, true), ScreenRect{0, 0, 1280, 1024}));
}

TEST(OutputLayout, PrimaryOnlyShowsOnOneOutputAtItsOwnSize) {
    const std::vector<ScreenRect> outputs = {{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}};
    EXPECT_TRUE(same(showView(outputs, false), ScreenRect{0, 0, 1920, 1080}));
    EXPECT_TRUE(same(outputPart(outputs, 1, false), ScreenRect{0, 0, 1920, 1080}));
    // An output that is not the primary and an index past the end both get the empty rectangle.
    EXPECT_TRUE(same(outputPart(outputs, 0, false), ScreenRect{}));
    EXPECT_TRUE(same(outputPart(outputs, 2, false), ScreenRect{}));
    EXPECT_TRUE(same(showView({}, false), ScreenRect{}));
}

}  // namespace
}  // namespace es
