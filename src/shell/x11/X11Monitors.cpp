#include "shell/x11/X11Monitors.h"

#include <X11/extensions/Xrandr.h>

namespace es {

MonitorLayout queryMonitorLayout(Display* display, int screen) {
    const int rootWidth = DisplayWidth(display, screen);
    const int rootHeight = DisplayHeight(display, screen);
    MonitorLayout layout = MonitorLayout::singleScreen(rootWidth, rootHeight);

    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return layout;

    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    if (!monitors) return layout;
    // With no monitor marked primary the single-screen answer stands.
    for (int i = 0; i < count; ++i) {
        if (!monitors[i].primary) continue;
        layout.hasPrimary = true;
        layout.primary =
            ScreenRect{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        layout.screen = ScreenRect{0, 0, monitors[i].width, monitors[i].height};
        break;
    }
    XRRFreeMonitors(monitors);
    return layout;
}

}  // namespace es
