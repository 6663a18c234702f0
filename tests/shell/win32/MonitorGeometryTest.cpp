// Monitor geometry with the system's multi-monitor functions, then with the single-screen answers.
#include "shell/win32/MonitorGeometry.h"

#include <gtest/gtest.h>

namespace es {
namespace {

HWND popupAt(int x, int y) {
    return CreateWindowExA(0, "STATIC", "host", WS_POPUP, x, y, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void expectSingleScreenAnswers() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HWND host = popupAt(0, 0);
    ASSERT_NE(host, nullptr);
    RECT rect = {1, 2, 3, 4};
    primaryMonitorRect(host, rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, width);
    EXPECT_EQ(rect.bottom, height);
    const VirtualScreen screen = virtualScreenRect(host);
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 0);
    EXPECT_EQ(screen.width, width);
    EXPECT_EQ(screen.height, height);
    DestroyWindow(host);

    // A host whose client origin is not the screen's moves the corner, never the far edges.
    HWND moved = popupAt(100, 50);
    ASSERT_NE(moved, nullptr);
    rect = RECT{0, 0, 0, 0};
    primaryMonitorRect(moved, rect);
    EXPECT_EQ(rect.left, -100);
    EXPECT_EQ(rect.top, -50);
    EXPECT_EQ(rect.right, width);
    EXPECT_EQ(rect.bottom, height);
    const VirtualScreen shifted = virtualScreenRect(moved);
    EXPECT_EQ(shifted.x, -100);
    EXPECT_EQ(shifted.y, -50);
    DestroyWindow(moved);
}

// One test, in this order: the look-up happens once per process.
TEST(MonitorGeometry, SystemAnswersThenSingleScreenAnswers) {
    EXPECT_EQ(monitorMetric(SM_CMONITORS), GetSystemMetrics(SM_CMONITORS));
    expectSingleScreenAnswers();

    forgetMultiMonitorSupport();
    EXPECT_EQ(monitorMetric(SM_CMONITORS), 1);
    EXPECT_EQ(monitorMetric(SM_SAMEDISPLAYFORMAT), 1);
    EXPECT_EQ(monitorMetric(SM_XVIRTUALSCREEN), 0);
    EXPECT_EQ(monitorMetric(SM_YVIRTUALSCREEN), 0);
    EXPECT_EQ(monitorMetric(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(monitorMetric(SM_CYVIRTUALSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(monitorMetric(SM_CXSCREEN), GetSystemMetrics(SM_CXSCREEN));
    expectSingleScreenAnswers();
}

}  // namespace
}  // namespace es
