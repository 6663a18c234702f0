// The largest drawable a front end makes: no larger than the current context can draw into
// (GL_MAX_VIEWPORT_DIMS) and, for a window, than the screen it stands on. Beyond that some
// drivers fail or crash instead of refusing.
#pragma once

#include <cstdint>

namespace es {

struct DrawableLimit {
    int32_t width = 0;
    int32_t height = 0;

    // What the current context reports; needs a current context.
    static DrawableLimit ofContext();
    // The smaller of this limit and a width × height one, side by side.
    DrawableLimit within(int32_t maxWidth, int32_t maxHeight) const;
    // Cuts width and height to the limit; true when either was cut.
    bool clamp(int32_t& w, int32_t& h) const;
};

}  // namespace es
