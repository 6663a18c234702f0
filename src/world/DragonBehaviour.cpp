#include "base/math/Trig.h"
#include "base/Random.h"
#include "city/ParticlePool.h"
#include "world/BehaviourState.h"
#include "world/Dragon.h"
#include "world/DragonClip.h"

namespace es {

namespace {

constexpr double kClipTimeScale = 1000.0;  // the timeline runs in real time
// The smoke window's frames are converted at a fixed 30 frames per second, whatever the model's.
constexpr double kSmokeFrameMilliseconds = 33.333332;
constexpr float kSmokeInterval = 0.01f;

}  // namespace

void Dragon::setState(int32_t newState, bool blend) {
    const DragonClip& clip = dragonClips[behaviourStates[newState].clip];
    startClip(clip.firstFrame, clip.lastFrame, kClipTimeScale, newState != state ? blend : false);
    if (behaviourStates[newState].bob && !behaviourStates[state].bob) bobClock = 0.0f;
    state = newState;
}

void Dragon::bob(double dt) {
    if (behaviourStates[state].bob) {
        bobOffset += (-sine(bobClock * 4.5) - bobOffset) * dt * 10;
    } else {
        bobOffset += -bobOffset * dt;
    }
    bobClock += dt;
}

void Dragon::breatheSmoke(double dt, ParticlePool& pool) {
    const BehaviourState& behaviour = behaviourStates[state];
    if (!behaviour.breathes || numJoints <= kMouthJoint) return;
    const float t = animTime;
    if (!(behaviour.smokeFirstFrame * kSmokeFrameMilliseconds < t &&
          behaviour.smokeLastFrame * kSmokeFrameMilliseconds > t)) {
        return;
    }
    // Reset rather than accumulated: at most one puff per frame.
    smokeTimer -= dt;
    if (!(smokeTimer < 0.0f)) return;
    smokeTimer = kSmokeInterval;

    const Matrix4& mouthJoint = poses[kMouthJoint].absolute;
    const Vec3 origin;
    Vec3 up;
    up.set(0.0f, 1.0f, 0.0f);
    const Vec3 mouth = transformPoint(mouthJoint, origin);
    Vec3 puff = subtract(transformPoint(mouthJoint, up), mouth);
    if (length(puff) != 0.0) puff = normalize(puff);
    const Vec3 root = transformPoint(poses[kRootJoint].absolute, origin);

    // The mouth as drawn: root on position, raised by the bob, banked by roll, turned by
    // orientation.
    Vec3 offset = subtract(mouth, root);
    offset.y += bobOffset;
    offset.rotateEuler(0.0f, 0.0f, roll);
    offset = rotateVector(orientation, offset);
    puff.rotateEuler(0.0f, 0.0f, roll);
    puff = rotateVector(orientation, puff);

    const int32_t count = rand() % 20 + 15;
    pool.spawn(count, position + offset, puff);
}

void Dragon::chooseNextState() {
    const DragonClip& clip = dragonClips[behaviourStates[state].clip];
    if (clip.repeat && rand() % 5 != 0) {
        setState(state, false);
        return;
    }
    // A hovering dragon always takes off again: only a moving state follows a still one.
    int32_t next = 0;
    do {
        next = rand() % kBehaviourStateCount;
    } while (!behaviourStates[next].moving && !behaviourStates[state].moving);
    setState(next, dragonClips[behaviourStates[next].clip].blendIn);
}

}  // namespace es
