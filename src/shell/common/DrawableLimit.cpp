#include "shell/common/DrawableLimit.h"

#include <cstdint>

#include "base/gl.h"

namespace es {

DrawableLimit DrawableLimit::ofContext() {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    // A context that does not answer sets no limit of its own.
    constexpr int32_t kNone = INT32_MAX;
    return DrawableLimit{dims[0] > 0 ? dims[0] : kNone, dims[1] > 0 ? dims[1] : kNone};
}

DrawableLimit DrawableLimit::within(int32_t maxWidth, int32_t maxHeight) const {
    return DrawableLimit{width < maxWidth ? width : maxWidth,
                         height < maxHeight ? height : maxHeight};
}

bool DrawableLimit::clamp(int32_t& w, int32_t& h) const {
    const bool cut = w > width || h > height;
    if (w > width) w = width;
    if (h > height) h = height;
    return cut;
}

}  // namespace es
