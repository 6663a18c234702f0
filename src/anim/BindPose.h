// A mesh's welded vertices in their joints' bind spaces, never animated: built once with the
// prototype and read by every mesh copied from it. Skinning starts from it every frame, and
// unskinning restores it, so no frame works from the rounding of the one before (a round trip
// through bind space would drift by several percent of the model's size over a day).
#pragma once

#include <cstdint>

#include "anim/MeshVertex.h"
#include "base/math/Double2.h"
#include "base/math/Vec3.h"
#include "base/OwnedArray.h"

namespace es {

// Position and normal widened to double once, side by side per axis as skinning multiplies them.
struct BindVertex {
    Double2 x;  // position.x, normal.x
    Double2 y;
    Double2 z;
};

// Neighbouring vertices that name the same joint, so a pass looks the joint up once per run.
struct JointRun {
    uint16_t first = 0;  // index of the run's first vertex
    uint16_t count = 0;
    int8_t joint = -1;  // the vertices' boneId, whatever its range
};

// The box of the bind positions of the vertices that name one joint.
struct JointBounds {
    bool used = false;  // some vertex names the joint
    Vec3 lo;
    Vec3 hi;

    // Grows the box to hold the one from boxLo to boxHi.
    void add(Vec3 boxLo, Vec3 boxHi);
};

struct BindPose {
    OwnedArray<BindVertex> vertices;
    OwnedArray<JointRun> runs;  // in vertex order, covering every vertex
    // The bind positions' boxes per joint index, 0 up to the largest a vertex names, and of the
    // vertices that name none; only when every position is finite (bounded).
    bool bounded = false;
    OwnedArray<JointBounds> jointBounds;
    JointBounds unbound;

    BindPose() = default;
    BindPose(const BindPose&) = delete;
    BindPose& operator=(const BindPose&) = delete;
    ~BindPose() { release(); }

    // From a mesh's vertices as they are now (at most 65535); false when there is no memory.
    bool build(const MeshVertex* source, uint32_t count);
    // Puts every vertex's bind position and normal back into `out` (vertices.size() records).
    void restore(MeshVertex* out) const;
    // Frees the arrays; safe to call again.
    void release();
};

}  // namespace es
