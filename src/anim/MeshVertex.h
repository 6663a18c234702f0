// One welded vertex, laid out for interleaved OpenGL arrays with a stride of 36 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/math/Vec3.h"

namespace es {

struct MeshVertex {
    Vec3 position;  // bind space between skinning passes, model space while drawn
    Vec3 normal;    // transformed like position, without translation
    float s = 0.0f;
    float t = 0.0f;  // already flipped: 1 - the file's t
    uint8_t reserved0[2] = {0, 0};
    int8_t boneId = -1;  // joint that moves the vertex, -1 for none
    uint8_t reserved1 = 0;
};

static_assert(sizeof(MeshVertex) == 36, "vertex arrays are drawn with a 36-byte stride");
static_assert(offsetof(MeshVertex, normal) == 12, "normal array offset");
static_assert(offsetof(MeshVertex, s) == 24, "texture coordinate array offset");
static_assert(offsetof(MeshVertex, boneId) == 34, "joint index offset");

}  // namespace es
