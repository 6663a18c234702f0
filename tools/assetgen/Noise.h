// Deterministic value noise for the procedural textures. Everything is a pure function of its
// arguments (no global seed), so two runs of the generator give the same bytes. The periodic forms
// wrap at whole lattice periods, so textures made from them tile without a seam.
#pragma once

#include <cstdint>

namespace es {

// A well-mixed 32-bit hash of three integers.
uint32_t hash3(int32_t x, int32_t y, uint32_t seed);
// Uniform float in [0, 1) from a hash.
float hashUnit(int32_t x, int32_t y, uint32_t seed);
// 0 up to 0, 1 from 1 on, and the smooth cubic between: for soft edges and fades.
float smoothStep(float v);

// Smooth value noise in [0, 1] on a lattice that repeats every periodX by periodY cells.
float valueNoise(float x, float y, int32_t periodX, int32_t periodY, uint32_t seed);
// Sum of `octaves` layers of valueNoise, each twice the frequency and half the weight of the one
// before, normalised to [0, 1]. The periods double with the frequency, so the sum keeps tiling.
float fractalNoise(float x, float y, int32_t periodX, int32_t periodY, int32_t octaves,
                   uint32_t seed);

// Distance to the nearest and second-nearest feature point of a cellular (Worley) pattern with
// one jittered point per cell; periodic like valueNoise. Used for scales and cobbles.
struct CellDistance {
    float nearest;
    float second;
    int32_t cellX;  // cell of the nearest point, for per-cell colour variation
    int32_t cellY;
};
CellDistance cellNoise(float x, float y, int32_t periodX, int32_t periodY, uint32_t seed);

}  // namespace es
