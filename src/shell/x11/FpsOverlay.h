// The -fps figure on X11: the X core font "fixed" (every server has it; a larger usual one where
// the server has that), drawn into a bitmap whenever the figure changes and set in the shared
// figure picture, twice the size where the font is small.
#pragma once

#include <X11/Xlib.h>

#include "shell/common/MonitorLayout.h"
#include "shell/linux/FpsPicture.h"

namespace es {

struct FpsOverlay {
    Display* display = nullptr;
    XFontStruct* font = nullptr;
    Pixmap bitmap = 0;  // one bit deep, the picture's size
    GC gc = nullptr;
    FpsPicture picture;

    // False when no font can be had; the overlay is then skipped.
    bool create(Display* display, Window window);
    // Counts one frame at clock time now (seconds) and draws the latest figure into the lower left
    // corner of place (window coordinates, y down) of the window's width x height.
    void draw(double now, const ScreenRect& place, int width, int height);
    // Tolerates a second call.
    void release();

private:
    void setText();
};

}  // namespace es
