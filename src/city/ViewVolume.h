// The six planes of what the camera sees, taken from OpenGL's projection and modelview matrices,
// for skipping geometry that cannot reach a pixel. The test is conservative: a box counts as
// unseen only when it lies clearly outside one plane, far beyond the rounding of the transform,
// so the picture is the same with or without it.
#pragma once

#include <algorithm>

#include "base/math/Vec3.h"

namespace es {

struct ViewVolume {
    double planes[6][4] = {};  // a, b, c, d with (a, b, c) of unit length; inside is >= 0

    // Column-major matrices as glGetFloatv returns them; the planes are in the modelview's
    // object space.
    void fromMatrices(const float projection[16], const float modelview[16]);
    // The planes for the current OpenGL matrices.
    void fromCurrentMatrices();
    // False when the box from lo to hi lies wholly outside a plane.
    bool mayShow(Vec3 lo, Vec3 hi) const;
};

// Grows the box from lo to hi, the bounds mayShow tests, to hold p.
inline void growBox(Vec3& lo, Vec3& hi, Vec3 p) {
    lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
}

}  // namespace es
