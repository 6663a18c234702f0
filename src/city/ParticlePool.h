// The smoke puffs the dragons breathe: a fixed pool the dragons fill with bursts, advanced once a
// frame and drawn as camera-facing, spinning, textured quads in one array draw. Nothing is
// allocated after init.
#pragma once

#include <cstdint>

#include "base/math/Vec3.h"
#include "base/OwnedArray.h"
#include "city/Particle.h"
#include "city/SpriteVertex.h"

namespace es {

constexpr int32_t kSmokeFrames = 3;  // sprite frames used of the four in the strip

struct ParticlePool {
    int32_t capacity = 0;  // set by the owner before init
    OwnedArray<Particle> particles;
    OwnedArray<SpriteVertex> vertices;                   // four corners per particle
    float spinAngle[kSmokeFrames] = {0.0f, 0.0f, 0.0f};  // degrees, kept within [0, 360]
    float spinRate[kSmokeFrames] = {0.0f, 0.0f, 0.0f};   // degrees per second

    ParticlePool() = default;
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;
    ~ParticlePool() { release(); }

    // Allocates capacity particles, all free, and draws the three spin rates.
    bool init();
    // Starts up to count free particles at position heading along direction; the rest of the
    // burst is dropped when the pool runs out.
    void spawn(int32_t count, Vec3 position, Vec3 direction);
    // Advances every live particle.
    void update(double dt);
    // Advances the spin and draws every live particle facing from eye towards lookAt.
    void draw(float dt, Vec3 eye, Vec3 lookAt, uint32_t texture);
    // Frees both arrays; safe to call twice.
    void release();
};

}  // namespace es
