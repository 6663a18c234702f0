// The axis-aligned box of one city building. Both corners start their y at 0, so every box spans
// the ground plane; dragons and the camera test points against max.y and the x/z footprint.
#pragma once

#include "base/math/Vec3.h"

namespace es {

struct BuildingBox {
    Vec3 max;     // largest x, y, z of the building's vertices, y never below 0
    Vec3 min;     // smallest x, y, z of the building's vertices, y never above 0
    Vec3 centre;  // midpoint of min and max
};

// A point is inside a building when it lies below the roof and strictly within the footprint;
// min.y is never tested, so everything under the roof counts.
inline bool insideBuilding(const BuildingBox& box, Vec3 q) {
    return q.y < box.max.y && box.min.x < q.x && q.x < box.max.x && box.min.z < q.z &&
           q.z < box.max.z;
}

}  // namespace es
