// The dragon model's animation clips: frame ranges of its one timeline.
#pragma once

#include <cstdint>

namespace es {

struct DragonClip {
    int32_t firstFrame;
    int32_t lastFrame;
    bool repeat;       // at the clip's end the same state may start again
    bool blendIn;      // changing into a state that plays this clip cross-fades into it
    int32_t nextClip;  // -1, or the clip that follows this one (no state plays such a clip)
};

constexpr int32_t kDragonClipCount = 33;

extern const DragonClip dragonClips[kDragonClipCount];

}  // namespace es
