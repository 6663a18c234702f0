#include "shell/common/MonitorLayout.h"

namespace es {

MonitorLayout MonitorLayout::singleScreen(int32_t width, int32_t height) {
    MonitorLayout layout;
    layout.screen = ScreenRect{0, 0, width, height};
    layout.virtualScreen = layout.screen;
    layout.hasPrimary = true;
    layout.primary = layout.screen;
    return layout;
}

ScreenRect primaryMonitorRect(const MonitorLayout& layout, int32_t hostX, int32_t hostY) {
    if (!layout.hasPrimary) return ScreenRect{0, 0, layout.screen.width, layout.screen.height};
    // The Windows primary monitor sits at the screen origin, so its right and bottom edges are its
    // size; elsewhere the primary may lie anywhere and its own size is what is meant.
    const ScreenRect& p = layout.primary;
    return ScreenRect{p.x - hostX, p.y - hostY, p.width, p.height};
}

ScreenRect virtualScreenRect(const MonitorLayout& layout, int32_t hostX, int32_t hostY) {
    const ScreenRect& v = layout.virtualScreen;
    return ScreenRect{v.x - hostX, v.y - hostY, v.width, v.height};
}

ScreenRect chooseGlWindowRect(const MonitorLayout& layout, bool preview, int32_t hostWidth,
                              int32_t hostHeight, bool allMonitors, int32_t hostX, int32_t hostY) {
    if (preview) return ScreenRect{0, 0, hostWidth, hostHeight};
    if (allMonitors) return virtualScreenRect(layout, hostX, hostY);
    return primaryMonitorRect(layout, hostX, hostY);
}

}  // namespace es
