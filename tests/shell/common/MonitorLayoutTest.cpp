#include "shell/common/MonitorLayout.h"

#include <gtest/gtest.h>

namespace es {
namespace {

void expectRect(const ScreenRect& r, int32_t x, int32_t y, int32_t w, int32_t h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(MonitorLayout, SingleScreenAnswersAsOneMonitor) {
    const MonitorLayout layout = MonitorLayout::singleScreen(1024, 768);
    expectRect(primaryMonitorRect(layout, 0, 0), 0, 0, 1024, 768);
    expectRect(virtualScreenRect(layout, 0, 0), 0, 0, 1024, 768);
}

// A 1280-wide secondary monitor left of a 1024 x 768 primary; the host covers the virtual screen.
MonitorLayout twoMonitors() {
    MonitorLayout layout;
    layout.screen = ScreenRect{0, 0, 1024, 768};
    layout.virtualScreen = ScreenRect{-1280, 0, 2304, 1024};
    layout.hasPrimary = true;
    layout.primary = ScreenRect{0, 0, 1024, 768};
    return layout;
}

TEST(MonitorLayout, SecondaryLeftOfThePrimary) {
    const MonitorLayout layout = twoMonitors();
    expectRect(primaryMonitorRect(layout, -1280, 0), 1280, 0, 1024, 768);
    expectRect(virtualScreenRect(layout, -1280, 0), 0, 0, 2304, 1024);
}

TEST(MonitorLayout, ChoosesByModeAndFlag) {
    const MonitorLayout layout = twoMonitors();
    expectRect(chooseGlWindowRect(layout, true, 320, 200, true, -1280, 0), 0, 0, 320, 200);
    expectRect(chooseGlWindowRect(layout, true, 320, 200, false, -1280, 0), 0, 0, 320, 200);
    expectRect(chooseGlWindowRect(layout, false, 2304, 1024, true, -1280, 0), 0, 0, 2304, 1024);
    expectRect(chooseGlWindowRect(layout, false, 2304, 1024, false, -1280, 0), 1280, 0, 1024, 768);
}

TEST(MonitorLayout, PrimaryAwayFromTheOriginKeepsItsOwnSize) {
    MonitorLayout layout;
    layout.screen = ScreenRect{0, 0, 1920, 1080};
    layout.virtualScreen = ScreenRect{0, 0, 3200, 1080};
    layout.hasPrimary = true;
    layout.primary = ScreenRect{1920, 0, 1280, 1024};
    expectRect(primaryMonitorRect(layout, 0, 0), 1920, 0, 1280, 1024);
}

TEST(MonitorLayout, WithoutAPrimaryTheScreenFromTheOrigin) {
    MonitorLayout layout = twoMonitors();
    layout.hasPrimary = false;
    expectRect(chooseGlWindowRect(layout, false, 2304, 1024, false, -1280, 0), 0, 0, 1024, 768);
}

}  // namespace
}  // namespace es
