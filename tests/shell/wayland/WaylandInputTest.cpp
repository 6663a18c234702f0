// Which input ends the show, without a compositor: the pointer's travel adds up across outputs
// from where it was first seen, and only full screen ends on any key.
#include <gtest/gtest.h>

#include "shell/wayland/WaylandInput.h"

namespace es {
namespace {

struct Step {
    double originX, originY;  // of the surface the pointer is over
    double x, y;              // on that surface
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    bool ends;
};

TEST(WaylandInput, PointerEndsTheFullScreenOnlyPastTheTolerance) {
    const Case cases[] = {
        {"first sighting only", {{0, 0, 100, 100}}, false},
        {"one pixel", {{0, 0, 100, 100}, {0, 0, 101, 100}}, false},
        {"three pixels over both axes", {{0, 0, 100, 100}, {0, 0, 102, 101}}, false},
        {"back and forth stays near", {{0, 0, 100, 100}, {0, 0, 102, 100}, {0, 0, 99, 100}}, false},
        {"four pixels", {{0, 0, 100, 100}, {0, 0, 102, 102}}, true},
        {"a fraction past", {{0, 0, 10, 10}, {0, 0, 13.25, 10}}, true},
        // Entering the next output at its edge, one pixel on in the layout.
        {"across outputs", {{0, 0, 319, 50}, {320, 0, 0, 50}}, false},
        {"far across outputs", {{0, 0, 319, 50}, {320, 0, 40, 50}}, true},
    };
    for (const Case& c : cases) {
        WaylandInput input;
        input.fullScreen = true;
        for (const Step& step : c.steps) {
            input.originX = step.originX;
            input.originY = step.originY;
            input.pointerAt(step.x, step.y);
        }
        EXPECT_EQ(input.quit, c.ends) << c.name;
    }
}

TEST(WaylandInput, AnyKeyEndsTheFullScreenButNotAWindowWithoutItsKeymap) {
    WaylandInput full;
    full.fullScreen = true;
    full.keyPressed(57);  // space
    EXPECT_TRUE(full.quit);
    WaylandInput window;
    window.keyPressed(1);  // Escape, unknown before the keymap arrives
    EXPECT_FALSE(window.quit);
}

}  // namespace
}  // namespace es
