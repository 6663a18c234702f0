// The -fps overlay: frames per second, measured over about a second, drawn in yellow on a dark
// backing in the lower left corner of the place asked for (the primary monitor's part of a window
// over several), with the largest usual X core font the server has ("fixed" at least) turned
// into display lists by glXUseXFont.
#pragma once

#include <X11/Xlib.h>

#include "shell/common/FpsCounter.h"
#include "shell/common/MonitorLayout.h"

namespace es {

struct FpsOverlay {
    XFontStruct* font = nullptr;
    unsigned int listBase = 0;
    FpsCounter counter;

    // Needs the current context. False when the font cannot be had; the overlay is then skipped.
    bool create(Display* display);
    // Counts one frame at clock time now (seconds) and draws the latest figure into the lower left
    // corner of place (window coordinates, y down) of a viewport of width x height, leaving the
    // show's OpenGL state as it was.
    void draw(double now, const ScreenRect& place, int width, int height);
    // While the context is still current; tolerates a second call.
    void release(Display* display);
};

}  // namespace es
