// One smoke puff of the particle pool.
#pragma once

#include <cstdint>

#include "base/math/Vec3.h"

namespace es {

struct Particle {
    Vec3 position;
    Vec3 velocity;  // direction of travel; its length scales the speed
    float speed = 0.0f;
    float fade = -1.0f;  // follows life; the sprite's alpha is twice this
    float size = 0.0f;
    float life = -1.0f;  // falls by 2 per second; below 0 the slot is free
    int32_t frame = 0;   // sprite frame 0, 1 or 2
};

}  // namespace es
