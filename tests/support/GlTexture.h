// Reading OpenGL state back in tests that run on an offscreen context.
#pragma once

#include <cstdint>
#include <vector>

namespace es::test {

// Level 0 of texture `id` as RGBA bytes, rows bottom first; empty when the texture does not exist.
// Also reports its size.
std::vector<unsigned char> readTexture(uint32_t id, int32_t& width, int32_t& height);
// Integer texture parameter of texture `id` (binds it).
int32_t textureParameter(uint32_t id, uint32_t parameter);
// Width of mipmap level `level` of texture `id`, 0 when the level is missing.
int32_t levelWidth(uint32_t id, int32_t level);

}  // namespace es::test
