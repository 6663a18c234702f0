#include "anim/BindPose.h"

#include <algorithm>
#include <cmath>

namespace es {

namespace {

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

void JointBounds::add(Vec3 boxLo, Vec3 boxHi) {
    if (!used) {
        used = true;
        lo = boxLo;
        hi = boxHi;
        return;
    }
    lo.set(std::min(lo.x, boxLo.x), std::min(lo.y, boxLo.y), std::min(lo.z, boxLo.z));
    hi.set(std::max(hi.x, boxHi.x), std::max(hi.y, boxHi.y), std::max(hi.z, boxHi.z));
}

bool BindPose::build(const MeshVertex* source, uint32_t count) {
    release();
    uint32_t runCount = 0;
    uint32_t boundsCount = 0;
    bool allFinite = true;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == 0 || source[i].boneId != source[i - 1].boneId) ++runCount;
        const int32_t joint = source[i].boneId;
        if (joint >= 0) boundsCount = std::max<uint32_t>(boundsCount, joint + 1);
        allFinite = allFinite && finite(source[i].position);
    }
    if (!allFinite) boundsCount = 0;
    if (!vertices.allocate(count) || !runs.allocate(runCount) || !jointBounds.allocate(boundsCount))
        return false;
    bounded = allFinite;
    if (allFinite) {
        for (uint32_t i = 0; i < count; ++i) {
            const int8_t joint = source[i].boneId;
            const Vec3 p = source[i].position;
            (joint < 0 ? unbound : jointBounds[joint]).add(p, p);
        }
    }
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
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const BindVertex& b = vertices[i];
        out[i].position.set(static_cast<float>(b.x[0]), static_cast<float>(b.y[0]),
                            static_cast<float>(b.z[0]));
        out[i].normal.set(static_cast<float>(b.x[1]), static_cast<float>(b.y[1]),
                          static_cast<float>(b.z[1]));
    }
}

void BindPose::release() {
    vertices.release();
    runs.release();
    jointBounds.release();
    bounded = false;
    unbound = JointBounds();
}

}  // namespace es
