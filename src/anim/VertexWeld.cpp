#include "anim/VertexWeld.h"

#include <cmath>
#include <cstring>
#include <new>

namespace es {
namespace {

// A mesh holds at most 65535 vertices; twice as many buckets keeps the chains short.
constexpr uint32_t kMaxVertices = 65535;
constexpr uint32_t kBucketBits = 17;
constexpr uint32_t kBuckets = 1u << kBucketBits;

bool hasNaN(const MeshVertex& v) {
    const float values[8] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                             v.normal.y,   v.normal.z,   v.s,          v.t};
    for (float f : values) {
        if (std::isnan(f)) return true;
    }
    return false;
}

// Equal floats must hash alike, so both zeros hash as +0.
uint32_t floatBits(float f) {
    if (f == 0.0f) return 0;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

uint32_t bucketOf(const MeshVertex& v) {
    const float values[8] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                             v.normal.y,   v.normal.z,   v.s,          v.t};
    uint32_t h = static_cast<uint8_t>(v.boneId);
    for (float f : values) h = (h ^ floatBits(f)) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return h & (kBuckets - 1);
}

}  // namespace

bool sameVertex(const MeshVertex& a, const MeshVertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.position.z == b.position.z && a.normal.x == b.normal.x && a.normal.y == b.normal.y &&
           a.normal.z == b.normal.z && a.s == b.s && a.t == b.t && a.boneId == b.boneId;
}

bool VertexWeld::update(const MeshVertex* vertices, uint32_t numVertices) {
    if (!heads) {
        count = 0;
        if (!heads.allocateZeroed(kBuckets) || !next.allocateZeroed(kMaxVertices)) {
            release();
            return false;
        }
    }
    // The array shrank (it was rebuilt): index it again from the start.
    if (count > numVertices) {
        std::memset(heads, 0, kBuckets * sizeof *heads);
        count = 0;
    }
    for (; count < numVertices && count < kMaxVertices; ++count) {
        // A vertex with a NaN equals nothing, so it is never found and need not be indexed.
        if (hasNaN(vertices[count])) continue;
        const uint32_t bucket = bucketOf(vertices[count]);
        next[count] = heads[bucket];
        heads[bucket] = static_cast<uint16_t>(count + 1);
    }
    return true;
}

int32_t VertexWeld::find(const MeshVertex* vertices, const MeshVertex& key) const {
    if (!heads || hasNaN(key)) return -1;
    // Chains run from the newest vertex to the oldest; the last match is the first in order.
    int32_t found = -1;
    for (uint32_t link = heads[bucketOf(key)]; link != 0; link = next[link - 1]) {
        if (sameVertex(vertices[link - 1], key)) found = static_cast<int32_t>(link - 1);
    }
    return found;
}

void VertexWeld::release() {
    heads.release();
    next.release();
    count = 0;
}

}  // namespace es
