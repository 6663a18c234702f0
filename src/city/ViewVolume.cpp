#include "city/ViewVolume.h"

#include <cmath>

#include "base/gl.h"

namespace es {

namespace {

// World units a box must lie beyond a plane before it is skipped: many orders of magnitude above
// float rounding at the city's scale.
constexpr double kMargin = 0.5;

}  // namespace

void ViewVolume::fromMatrices(const float projection[16], const float modelview[16]) {
    double clip[4][4];  // clip[row][column] of projection * modelview
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(projection[k * 4 + r]) *
                       static_cast<double>(modelview[c * 4 + k]);
            }
            clip[r][c] = sum;
        }
    }
    // -w <= x, y, z <= w: each plane is row 3 plus or minus row 0, 1 or 2.
    for (int p = 0; p < 6; ++p) {
        const int row = p / 2;
        const double sign = (p % 2 == 0) ? 1.0 : -1.0;
        double* plane = planes[p];
        for (int c = 0; c < 4; ++c) plane[c] = clip[3][c] + sign * clip[row][c];
        const double n = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        for (int c = 0; c < 4; ++c) plane[c] = n > 0.0 ? plane[c] / n : (c == 3 ? 1.0 : 0.0);
    }
}

void ViewVolume::fromCurrentMatrices() {
    float projection[16];
    float modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    fromMatrices(projection, modelview);
}

bool ViewVolume::mayShow(Vec3 lo, Vec3 hi) const {
    for (const double* plane : planes) {
        // The corner furthest along the plane's normal.
        const double x = plane[0] >= 0.0 ? hi.x : lo.x;
        const double y = plane[1] >= 0.0 ? hi.y : lo.y;
        const double z = plane[2] >= 0.0 ? hi.z : lo.z;
        if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < -kMargin) return false;
    }
    return true;
}

}  // namespace es
