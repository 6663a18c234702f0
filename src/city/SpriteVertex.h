// One corner of a smoke sprite, interleaved as the client vertex arrays read it (stride 36).
#pragma once

#include <cstddef>

namespace es {

struct SpriteVertex {
    float position[3];
    float texCoord[2];
    float colour[4];  // red, green, blue, alpha
};

static_assert(sizeof(SpriteVertex) == 36, "the sprite arrays are drawn with a stride of 36");
static_assert(offsetof(SpriteVertex, texCoord) == 12, "texture coordinates at byte 12");
static_assert(offsetof(SpriteVertex, colour) == 20, "colour at byte 20");

}  // namespace es
