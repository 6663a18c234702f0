// The -fps overlay: frames per second, measured over about a second, drawn in the lower left
// corner with the X core font "fixed" turned into display lists by glXUseXFont.
#pragma once

#include <X11/Xlib.h>

#include "shell/common/FpsCounter.h"

namespace es {

struct FpsOverlay {
    XFontStruct* font = nullptr;
    unsigned int listBase = 0;
    FpsCounter counter;

    // Needs the current context. False when the font cannot be had; the overlay is then skipped.
    bool create(Display* display);
    // Counts one frame at clock time now (seconds) and draws the latest figure over a viewport of
    // width x height, leaving the show's OpenGL state as it was.
    void draw(double now, int width, int height);
    // While the context is still current; tolerates a second call.
    void release(Display* display);
};

}  // namespace es
