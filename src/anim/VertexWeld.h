// Hash index over a mesh's vertex array, so welding a model finds the equal vertex in constant
// time instead of by a linear search. Only alive while a mesh is being built.
#pragma once

#include <cstdint>

#include "anim/MeshVertex.h"
#include "base/OwnedArray.h"

namespace es {

// Exact float equality of all eight floats and the joint: +0 equals -0, NaN equals nothing.
bool sameVertex(const MeshVertex& a, const MeshVertex& b);

struct VertexWeld {
    OwnedArray<uint16_t> heads;  // per bucket: first vertex index + 1, 0 when empty
    OwnedArray<uint16_t> next;   // per vertex: next vertex index + 1 in the same bucket
    uint32_t count = 0;          // vertices indexed so far, in array order

    VertexWeld() = default;
    VertexWeld(const VertexWeld&) = delete;
    VertexWeld& operator=(const VertexWeld&) = delete;
    ~VertexWeld() { release(); }

    // Indexes vertices [count, numVertices) of the array; false when the tables cannot be
    // allocated.
    bool update(const MeshVertex* vertices, uint32_t numVertices);
    // Lowest index of an indexed vertex equal to the key, or -1: what a linear search finds.
    int32_t find(const MeshVertex* vertices, const MeshVertex& key) const;
    // Frees the tables; safe to call again.
    void release();
};

}  // namespace es
