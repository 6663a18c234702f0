// The offscreen framebuffer the show draws into when it spans several outputs or is multisampled:
// one view the size of their bounding box, of which each output's surface then copies its own
// part (a multisampled view is resolved by that copy).
#pragma once

#include "shell/common/MonitorLayout.h"

namespace es {

struct SpanTarget {
    unsigned int framebuffer = 0;
    unsigned int colour = 0;
    unsigned int depth = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0;

    // With the context current, with `samples` samples per pixel (0: none). False when the driver
    // has no framebuffer objects of that size and kind.
    bool resize(int32_t viewWidth, int32_t viewHeight, int32_t viewSamples);
    // The show draws into the target until present.
    void bind() const;
    // Copies part (in view coordinates, y down) into the current surface's framebuffer at its
    // origin.
    void present(const ScreenRect& part) const;
    // With the context current; safe to call twice.
    void release();
};

}  // namespace es
