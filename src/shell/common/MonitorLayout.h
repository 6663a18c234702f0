// Which rectangle the OpenGL window covers: the preview (or embedding) window's client area, the
// primary monitor, or the whole virtual screen, in the host window's client coordinates.
#pragma once

#include <cstdint>

namespace es {

struct ScreenRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The monitors as the system reports them, in screen coordinates.
struct MonitorLayout {
    ScreenRect screen;         // the screen the system calls the primary display's size
    ScreenRect virtualScreen;  // the bounding box of all monitors
    bool hasPrimary = false;   // a monitor marked primary was found
    ScreenRect primary;

    // A system without multi-monitor support: one screen of width x height at the origin that is
    // primary, virtual screen and all.
    static MonitorLayout singleScreen(int32_t width, int32_t height);
};

// The primary monitor with its corner in the coordinates of a host window whose client origin
// lies at (hostX, hostY) on the screen; without a primary monitor the screen from (0, 0).
ScreenRect primaryMonitorRect(const MonitorLayout& layout, int32_t hostX, int32_t hostY);
// The virtual screen with its corner in the host's client coordinates.
ScreenRect virtualScreenRect(const MonitorLayout& layout, int32_t hostX, int32_t hostY);

// The OpenGL window's rectangle. In preview it fills the host's client area from (0, 0) and the
// monitors are ignored; otherwise the whole virtual screen with allMonitors, else the primary
// monitor.
ScreenRect chooseGlWindowRect(const MonitorLayout& layout, bool preview, int32_t hostWidth,
                              int32_t hostHeight, bool allMonitors, int32_t hostX, int32_t hostY);

}  // namespace es
