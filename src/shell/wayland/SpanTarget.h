// The offscreen framebuffer the show draws into when it spans several outputs: one view the size
// of their bounding box, of which each output's surface then copies its own part.
#pragma once

#include "shell/common/MonitorLayout.h"

namespace es {

struct SpanTarget {
    unsigned int framebuffer = 0;
    unsigned int colour = 0;
    unsigned int depth = 0;
    int32_t width = 0;
    int32_t height = 0;

    // With the context current. False when the driver has no framebuffer objects of that size.
    bool resize(int32_t viewWidth, int32_t viewHeight);
    // The show draws into the target until present.
    void bind() const;
    // Copies part (in view coordinates, y down) into the current surface's framebuffer at its
    // origin.
    void present(const ScreenRect& part) const;
    // With the context current; safe to call twice.
    void release();
};

}  // namespace es
