// The primary monitor and the virtual screen in the host window's client coordinates. The
// multi-monitor functions are looked up in USER32 at run time; without them every answer is that
// of a single screen.
#pragma once

#include <windows.h>

#include <cstdint>

namespace es {

struct VirtualScreen {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A system metric, answered as for one monitor when the system has no multi-monitor support.
int32_t monitorMetric(int index);
// Overwrites rect with the primary monitor's rectangle, its corner in host's client coordinates;
// leaves rect alone when no monitor reports itself primary.
void primaryMonitorRect(HWND host, RECT& rect);
VirtualScreen virtualScreenRect(HWND host);

// For tests: answer as a system without multi-monitor support from now on.
void forgetMultiMonitorSupport();

}  // namespace es
