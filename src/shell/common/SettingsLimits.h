// The ranges of the user's settings, said once: the load rules keep stored values within them,
// both settings dialogs span their bars over them, and the command-line options check against
// them and name them in their texts.
#pragma once

#include <cstdint>

#include "base/Settings.h"  // the backgrounds

namespace es {

// Dragons in the sky; the dragon bar's ends.
constexpr int32_t kMinDragons = 1;
constexpr int32_t kMaxDragons = 6;

// Trail length, in trail points; the trail bar's ends ("Short" and "Very Long").
constexpr int32_t kMinTrailLength = 10;
constexpr int32_t kMaxTrailLength = 300;
// The shortest trail that can be drawn: the newest pair is written every frame. A stored value
// below it loads as it when trails are on; values between it and kMinTrailLength stay as stored.
constexpr int32_t kShortestDrawnTrail = 1;

}  // namespace es
