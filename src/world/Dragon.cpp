#include "world/Dragon.h"

#include <cmath>
#include <new>

#include "base/Random.h"
#include "base/Settings.h"
#include "world/BehaviourState.h"
#include "world/World.h"

namespace es {

namespace {

constexpr float kHeightFloor = 25.0f;
constexpr double kWaypointReachedSquared = 2500.0;  // within 50 units
constexpr float kWaypointLifetime = 20.0f;

// Target rates near the line of sight: none inside the dead zone, half just outside it.
void applyDeadZone(float offset, float& goal) {
    if (std::fabs(offset) < 5.0f) {
        goal = 0.0f;
    } else if (std::fabs(offset) < 15.0f) {
        goal *= 0.5f;
    }
}

float clampAngle(float angle) {
    if (angle > 45.0f) return 45.0f;
    if (angle < -45.0f) return -45.0f;
    return angle;
}

}  // namespace

bool Dragon::init(const Settings& settings) {
    position.z = static_cast<float>(rand() % 1000 - 500);
    position.y = static_cast<float>(rand() % 200 + 50);
    position.x = static_cast<float>(rand() % 1000 - 500);
    waypoint.z = static_cast<float>(rand() % 1000 - 500);
    waypoint.y = static_cast<float>(rand() % 200 + 20);
    waypoint.x = static_cast<float>(rand() % 1000 - 500);
    target = waypoint;
    direction.set(0.0f, 0.0f, 1.0f);

    releaseTrail();
    wantTrail = settings.WantTrail;
    trailLength = settings.TrailLength;
    if (wantTrail) {
        // The newest pair is written every frame, so the trail needs at least one point.
        if (trailLength < 1) return false;
        if (!trailLeft.allocate(trailLength) || !trailRight.allocate(trailLength)) return false;
        for (int32_t i = 0; i < trailLength; ++i) trailLeft[i] = trailRight[i] = position;
    }
    setState(0, false);
    return true;
}

void Dragon::update(double dt, World& world) {
    const BehaviourState& behaviour = behaviourStates[state];
    targetSpeed = behaviour.moving ? 40.0f : 0.0f;
    if (behaviour.breathes) targetSpeed *= 0.33;
    speed += (targetSpeed - speed) * dt * 2;
    turnRate += (targetTurnRate - turnRate) * dt * 5;
    steer(turnRate, dt);
    avoidBuildings(dt, world);

    position += direction * (speed * dt);
    if (position.y < kHeightFloor) {
        // Only the descent stops: the angles stay, the direction is not renormalised.
        position.y = kHeightFloor;
        direction.y = 0.0f;
    }

    waypointTimer -= dt;
    if (waypointTimer < 0.0f || distanceSquared(position, waypoint) < kWaypointReachedSquared) {
        waypointTimer = kWaypointLifetime;
        waypoint.z = static_cast<float>(rand() % 700 - 350);
        waypoint.y = static_cast<float>(rand() % 200 + 20);
        waypoint.x = static_cast<float>(rand() % 700 - 350);
        target = waypoint;
    }

    bob(dt);
    followAnchor(dt);

    advance(dt);
    composeJointMatrices();

    breatheSmoke(dt, world.particlePool);
    if (clipFinished()) chooseNextState();
    if (wantTrail) sampleTrail(dt);
}

Vec3 Dragon::localTargetVector() const {
    // Uses the previous frame's orientation: steer rebuilds it only at its end.
    Vec3 v = inverseRotateVector(orientation, subtract(position, target));
    if (length(v) != 0.0) v = normalize(v);
    v = v * 100.0;
    v.set(-v.x, -v.y, -v.z);
    return v;
}

void Dragon::steer(float rate, double dt) {
    const Vec3 local = localTargetVector();
    yawRateGoal = local.x >= 0.0f ? rate : -rate;
    pitchRateGoal = local.y >= 0.0f ? rate : -rate;
    // With the target behind, always turn at the full rate.
    if (local.z > 0.0f) {
        applyDeadZone(local.x, yawRateGoal);
        applyDeadZone(local.y, pitchRateGoal);
    }

    // Ease off before the pitch limit when pitching further the way the dragon already leans.
    if ((pitch > 0.0f && pitchRateGoal > 0.0f) || (pitch < 0.0f && pitchRateGoal < 0.0f)) {
        const float p = std::fabs(pitch);
        if (p > 40.0f) {
            pitchRateGoal = 0.0f;
        } else if (p > 35.0f) {
            pitchRateGoal *= 0.25f;
        } else if (p > 30.0f) {
            pitchRateGoal *= 0.5f;
        }
    }

    // Bank against the turn; flying straight levels the wings.
    if (yawRateGoal > 10.0f) {
        rollRateGoal = -45.0f;
    } else if (yawRateGoal < -10.0f) {
        rollRateGoal = 45.0f;
    } else {
        rollRateGoal = 0.0f;
        rollRate = 0.0f;
        roll -= roll * dt;
    }

    pitchRate += (pitchRateGoal - pitchRate) * dt * 5;
    yawRate += (yawRateGoal - yawRate) * dt * 5;
    rollRate += (rollRateGoal - rollRate) * dt * 5;
    pitch += pitchRate * dt;
    yaw += yawRate * dt;
    roll += rollRate * dt;

    // The trail anchor's lagging yaw wraps with the yaw, so the ribbon does not swing round.
    if (yaw < -360.0f) {
        yaw += 360.0f;
        anchorAngles.y += 360.0f;
    }
    if (yaw > 360.0f) {
        yaw -= 360.0f;
        anchorAngles.y -= 360.0f;
    }
    pitch = clampAngle(pitch);
    roll = clampAngle(roll);

    orientation = matrixFromEuler(pitch, yaw, 0.0f);
    Vec3 forward;
    forward.set(0.0f, 0.0f, 1.0f);
    direction = transformPoint(orientation, forward);
}

}  // namespace es
