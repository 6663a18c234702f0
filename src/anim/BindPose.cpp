#include "anim/BindPose.h"

namespace es {

bool BindPose::build(const MeshVertex* source, uint32_t count) {
    release();
    uint32_t runCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == 0 || source[i].boneId != source[i - 1].boneId) ++runCount;
    }
    if (!vertices.allocate(count) || !runs.allocate(runCount)) return false;
    numVertices = count;
    numRuns = runCount;
    uint32_t r = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const MeshVertex& v = source[i];
        vertices[i].x = Double2{v.position.x, v.normal.x};
        vertices[i].y = Double2{v.position.y, v.normal.y};
        vertices[i].z = Double2{v.position.z, v.normal.z};
        if (i == 0 || v.boneId != source[i - 1].boneId) {
            runs[r].first = static_cast<uint16_t>(i);
            runs[r].joint = v.boneId;
            ++r;
        }
        ++runs[r - 1].count;
    }
    return true;
}

void BindPose::restore(MeshVertex* out) const {
    // Widened from floats, so narrowing gives the very floats back (a signalling NaN comes back
    // quiet, as skinning gives it).
    for (uint32_t i = 0; i < numVertices; ++i) {
        const BindVertex& b = vertices[i];
        out[i].position.set(static_cast<float>(b.x[0]), static_cast<float>(b.y[0]),
                            static_cast<float>(b.z[0]));
        out[i].normal.set(static_cast<float>(b.x[1]), static_cast<float>(b.y[1]),
                          static_cast<float>(b.z[1]));
    }
}

void BindPose::release() {
    vertices.release();
    numVertices = 0;
    runs.release();
    numRuns = 0;
}

}  // namespace es
