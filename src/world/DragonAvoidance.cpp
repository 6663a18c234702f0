#include "city/City.h"
#include "world/BehaviourState.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {

namespace {

constexpr int32_t kProbeCount = 6;
constexpr float kProbeStep = 8.0f;
constexpr float kDetourHold = 0.3f;
constexpr float kClimbClearance = 40.0f;
constexpr int32_t kSidewaysSteps = 6;  // candidates at +-20, +-40, ... +-120 degrees
constexpr float kSidewaysStep = 20.0f;
constexpr float kNormalTurnRate = 40.0f;
constexpr float kLowestTarget = 20.0f;

const BuildingBox* firstBuildingAt(const City* city, Vec3 q) {
    if (!city) return nullptr;
    for (int32_t b = 0; b < city->buildingCount; ++b) {
        if (insideBuilding(city->buildings[b], q)) return &city->buildings[b];
    }
    return nullptr;
}

Vec3 turnedAboutVertical(Vec3 v, float degrees) {
    v.rotateEuler(0.0f, degrees, 0.0f);
    return v;
}

}  // namespace

void Dragon::avoidBuildings(double dt, const World& world) {
    avoidTimer -= dt;
    // Outside a detour a moving dragon steers for its waypoint; a hovering one keeps its target.
    if (avoidTimer < 0.0f && behaviourStates[state].moving) {
        target = waypoint;
        targetTurnRate = kNormalTurnRate;
    }

    Vec3 q = position;
    for (int32_t i = 0; i < kProbeCount; ++i) {
        q += direction * kProbeStep;
        const BuildingBox* box = firstBuildingAt(world.city, q);
        if (!box) continue;

        avoidTimer = kDetourHold;
        const float turnGoal = static_cast<float>(65 - 5 * i);  // the nearer, the harder
        if (2 * i + 3 > box->max.y - position.y) {
            // A roof only a little above (or below): climb over it.
            target.y = box->max.y + kClimbClearance;
            targetTurnRate = turnGoal;
            break;
        }
        // Too tall: the first free direction sideways, tested against this box only. The target
        // keeps the probe point's height.
        const Vec3 probe = subtract(q, position);
        for (int32_t k = 1; k <= kSidewaysSteps; ++k) {
            for (const float sign : {1.0f, -1.0f}) {
                const Vec3 candidate =
                    position + turnedAboutVertical(probe, sign * kSidewaysStep * k);
                if (!insideBuilding(*box, candidate)) {
                    target = candidate;
                    targetTurnRate = turnGoal;
                    return;
                }
            }
        }
        break;
    }
    if (target.y < kLowestTarget) target.y = kLowestTarget;
}

}  // namespace es
