// The --fps overlay on Wayland, where no X core font is at hand: frames per second, measured over
// about a second, set in a small picture by cairo whenever the figure changes and drawn into the
// lower left corner of each frame.
#pragma once

typedef struct _cairo_surface cairo_surface_t;

#include "shell/common/FpsCounter.h"

namespace es {

struct FpsText {
    cairo_surface_t* picture = nullptr;
    FpsCounter counter;

    // False when the picture cannot be allocated; the overlay is then skipped.
    bool create();
    // Counts one frame at clock time now (seconds) and draws the latest figure over a viewport of
    // width x height, leaving the show's OpenGL state as it was.
    void draw(double now, int width, int height);
    // Safe to call twice.
    void release();
};

}  // namespace es
