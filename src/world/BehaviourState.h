// The four behaviours a dragon switches between at the end of each clip.
#pragma once

#include <cstdint>

namespace es {

struct BehaviourState {
    int32_t clip;   // index into dragonClips
    bool moving;    // flies forward: speed goal 40, else 0
    bool bob;       // the body bobs up and down
    bool breathes;  // breathes smoke in the window below, at a third of the speed
    int32_t smokeFirstFrame;
    int32_t smokeLastFrame;
};

constexpr int32_t kBehaviourStateCount = 4;

extern const BehaviourState behaviourStates[kBehaviourStateCount];

}  // namespace es
