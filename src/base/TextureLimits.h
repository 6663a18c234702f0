// The largest texture the show makes. Every image reader and picture decoder refuses a wider or
// taller image before allocating anything of its size, so a few bytes that claim a huge picture
// cost no memory. 4096 pixels a side is four times the packs' widest texture and 64 MiB as RGBA.
#pragma once

#include <cstdint>

namespace es {

constexpr uint32_t kMaxTextureSide = 4096;

}  // namespace es
