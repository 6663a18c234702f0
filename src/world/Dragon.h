// One flying dragon: an animated mesh copied from the shared prototype, with a simple flight model
// (a position moving along a forward direction at a smoothed speed, Euler angles turning at
// smoothed rates towards a target), behaviour states, building avoidance, smoke and a trail.
#pragma once

#include <cstdint>

#include "anim/SkinnedMesh.h"
#include "base/math/Matrix4.h"
#include "base/math/Vec3.h"
#include "base/OwnedArray.h"

namespace es {

struct ParticlePool;
struct Settings;
struct World;

constexpr int32_t kRootJoint = 0;
constexpr int32_t kMouthJoint = 25;  // the smoke leaves from this joint
constexpr int32_t kDragonMinJoints = kMouthJoint + 1;

// Opacity of stored trail sample `index` of a trail `length` samples long: 0 at the anchor, then
// fading from 0.75 towards the oldest.
float trailAlpha(int32_t index, int32_t length);

struct Dragon : SkinnedMesh {
    Vec3 position;   // where the model's root joint is placed
    Vec3 direction;  // unit forward vector from pitch and yaw (y zeroed at the height floor)
    Vec3 waypoint;
    Vec3 target;         // the waypoint, or a detour point round a building
    float pitch = 0.0f;  // degrees, within -45..45
    float yaw = 0.0f;
    float roll = 0.0f;  // degrees, within -45..45; applied only when drawing and placing smoke
    float pitchRateGoal = 0.0f;
    float yawRateGoal = 0.0f;
    float rollRateGoal = 0.0f;
    float pitchRate = 0.0f;
    float yawRate = 0.0f;
    float rollRate = 0.0f;
    Matrix4 orientation;      // from (pitch, yaw, 0), no translation
    float avoidTimer = 0.0f;  // seconds left of the current detour
    float waypointTimer = 10.0f;
    float targetSpeed = 40.0f;
    float speed = 40.0f;
    float targetTurnRate = 40.0f;
    float turnRate = 40.0f;
    int32_t state = 0;  // index into behaviourStates
    float smokeTimer = -1.0f;
    Vec3 anchorOffset;  // trail anchor relative to position
    Vec3 anchorAngles;  // lagging copy of (pitch, yaw, roll)
    Matrix4 anchorMatrix;
    float bobOffset = 0.0f;
    float bobClock = 0.0f;
    OwnedArray<Vec3> trailLeft;  // trailLength points each; index 0 is the newest
    OwnedArray<Vec3> trailRight;
    float trailTimer = 0.0f;
    int32_t trailLength = 0;
    bool wantTrail = false;

    Dragon() = default;
    ~Dragon() { releaseTrail(); }

    // Random start position and waypoint (six draws), the trail, and state 0. False when the trail
    // cannot be allocated (or has no room: a TrailLength below 1 with trails on).
    bool init(const Settings& settings);
    // One frame: flight, avoidance, waypoints, bobbing, animation, smoke, next state, trail.
    // The body is skinned when it is drawn, and only if it may be seen.
    void update(double dt, World& world);
    // The skinned body and, with trails on, the ribbon, into the current modelview matrix.
    void draw();

    // Flight and steering.
    void steer(float rate, double dt);
    // Direction to the target in the dragon's own frame, 100 long.
    Vec3 localTargetVector() const;
    // Building avoidance: may replace target and targetTurnRate.
    void avoidBuildings(double dt, const World& world);

    // Behaviour states.
    void setState(int32_t newState, bool blend);
    void bob(double dt);
    void breatheSmoke(double dt, ParticlePool& pool);
    // At the clip's end: the same state again or a random one.
    void chooseNextState();

    // The trail anchor's lagging follow, and the trail history.
    void followAnchor(double dt);
    void sampleTrail(double dt);
    void releaseTrail();
};

}  // namespace es
