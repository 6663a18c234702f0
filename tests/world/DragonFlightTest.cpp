#include <gtest/gtest.h>

#include <cmath>

#include "base/Settings.h"
#include "world/DragonRig.h"

namespace es {
namespace {

using test::DragonRig;
using test::vec;

TEST(DragonInit, DrawsStartAndWaypointInOrderAndStartsStateZero) {
    DragonRig rig;
    Dragon dragon;
    dragon.copyFromPrototype(rig.prototype);
    rng().seed(777);
    Random replay;
    replay.seed(777);
    Settings settings;
    settings.WantTrail = true;
    settings.TrailLength = 4;
    ASSERT_TRUE(dragon.init(settings));

    const float pz = static_cast<float>(replay.next() % 1000 - 500);
    const float py = static_cast<float>(replay.next() % 200 + 50);
    const float px = static_cast<float>(replay.next() % 1000 - 500);
    const float wz = static_cast<float>(replay.next() % 1000 - 500);
    const float wy = static_cast<float>(replay.next() % 200 + 20);
    const float wx = static_cast<float>(replay.next() % 1000 - 500);
    EXPECT_EQ(rng().state, replay.state);
    EXPECT_EQ(dragon.position.x, px);
    EXPECT_EQ(dragon.position.y, py);
    EXPECT_EQ(dragon.position.z, pz);
    EXPECT_EQ(dragon.waypoint.x, wx);
    EXPECT_EQ(dragon.waypoint.y, wy);
    EXPECT_EQ(dragon.waypoint.z, wz);
    EXPECT_EQ(dragon.target.x, wx);
    EXPECT_EQ(dragon.target.z, wz);
    EXPECT_EQ(dragon.direction.z, 1.0f);
    EXPECT_EQ(dragon.state, 0);
    EXPECT_FALSE(dragon.blending);
    EXPECT_FLOAT_EQ(dragon.animTime, 50 * 1000.0f / 30.0f);
    EXPECT_FLOAT_EQ(dragon.clipEnd, 90 * 1000.0f / 30.0f);
    EXPECT_EQ(dragon.waypointTimer, 10.0f);
    EXPECT_EQ(dragon.smokeTimer, -1.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dragon.trailLeft[i].x, px);
        EXPECT_EQ(dragon.trailRight[i].z, pz);
    }
}

TEST(DragonInit, TrailArraysExistExactlyWhenWantedAndNeverEmpty) {
    struct Case {
        bool want;
        int32_t length;
        bool ok;
        bool arrays;
    };
    const Case cases[] = {{false, 50, true, false}, {false, 0, true, false},
                          {true, 10, true, true},   {true, 1, true, true},
                          {true, 0, false, false},  {true, -3, false, false}};
    DragonRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.want << " " << c.length);
        Settings settings;
        settings.WantTrail = c.want;
        settings.TrailLength = c.length;
        Dragon dragon;
        dragon.copyFromPrototype(rig.prototype);
        EXPECT_EQ(dragon.init(settings), c.ok);
        EXPECT_EQ(dragon.trailLeft != nullptr, c.arrays);
        EXPECT_EQ(dragon.trailRight != nullptr, c.arrays);
        if (c.ok) dragon.update(0.05, rig.world);  // samples the trail when there is one
    }
}

struct SteerCase {
    const char* name;
    Vec3 target;
    float pitch;
    float yawGoal, pitchGoal, rollGoal;
};

TEST(DragonSteer, DeadZonePitchLimitAndBankingSetTheRateGoals) {
    // At the origin facing +z with the previous orientation the identity, turn rate 40.
    const SteerCase cases[] = {
        {"straight ahead", vec(0, 0, 100), 0, 0, 0, 0},
        {"within 2.9 degrees", vec(4.9f, -4.9f, 100), 0, 0, 0, 0},
        {"within 8.6 degrees: half rate", vec(10, 10, 100), 0, 20, 20, -45},
        {"well to the right", vec(30, 0, 100), 0, 40, 0, -45},
        {"well to the left", vec(-30, 0, 100), 0, -40, 0, 45},
        {"directly behind: full rate both ways", vec(0, 0, -100), 0, 40, 40, -45},
        {"slightly behind and below", vec(0, -1, -100), 0, 40, -40, -45},
        {"above, pitched past 40", vec(0, 60, 100), 42, 0, 0, 0},
        {"above, pitched past 35", vec(0, 60, 100), 37, 0, 10, 0},
        {"above, pitched past 30", vec(0, 60, 100), 32, 0, 20, 0},
        {"above, pitched 30 exactly", vec(0, 60, 100), 30, 0, 40, 0},
        {"below while pitched up: no limit", vec(0, -60, 100), 42, 0, -40, 0},
        {"below, pitched down past 40", vec(0, -60, 100), -42, 0, 0, 0},
    };
    DragonRig rig;
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dragon dragon;
        rig.make(dragon);
        dragon.position = vec(0, 0, 0);
        dragon.target = c.target;
        dragon.pitch = c.pitch;
        dragon.steer(40.0f, 0.0);  // dt 0: goals only, nothing moves
        EXPECT_EQ(dragon.yawRateGoal, c.yawGoal);
        EXPECT_EQ(dragon.pitchRateGoal, c.pitchGoal);
        EXPECT_EQ(dragon.rollRateGoal, c.rollGoal);
        EXPECT_EQ(dragon.yaw, 0.0f);
    }
}

TEST(DragonSteer, RatesSmoothAnglesIntegrateAndDirectionFollowsYaw) {
    DragonRig rig;
    Dragon dragon;
    rig.make(dragon);
    dragon.position = vec(0, 0, 0);
    dragon.target = vec(100, 0, 1);  // to the right, level: no pitch
    dragon.roll = 10.0f;
    dragon.steer(40.0f, 0.1);
    EXPECT_FLOAT_EQ(dragon.yawRate, 20.0f);  // 40 * 0.1 * 5
    EXPECT_FLOAT_EQ(dragon.yaw, 2.0f);
    EXPECT_FLOAT_EQ(dragon.rollRate, -22.5f);
    EXPECT_FLOAT_EQ(dragon.roll, 10.0f - 2.25f);
    EXPECT_NEAR(dragon.direction.x, std::sin(2.0 * kDegToRad), 1e-6);
    EXPECT_NEAR(dragon.direction.z, std::cos(2.0 * kDegToRad), 1e-6);
    EXPECT_EQ(dragon.direction.y, 0.0f);

    // Flying straight levels the wings and drops the roll rate at once.
    dragon.target = vec(0, 0, 0) + dragon.direction * 1000.0;
    dragon.orientation = matrixFromEuler(dragon.pitch, dragon.yaw, 0.0f);
    const float roll = dragon.roll;
    dragon.steer(40.0f, 0.1);
    EXPECT_EQ(dragon.rollRate, 0.0f);
    EXPECT_FLOAT_EQ(dragon.roll, static_cast<float>(roll - roll * 0.1));
}

TEST(DragonSteer, EachRateIsRoundedToFloatBeforeItMovesItsAngle) {
    // One frame from rest towards a target below and ahead: the pitch rate is stored as a float
    // (-6.22 rounds to -6.21999979) before the pitch integrates it. Carrying the unrounded double
    // on (as an optimiser may) gives -0.193442002 instead, and seeded shows drift apart.
    DragonRig rig;
    Dragon dragon;
    rig.make(dragon);
    dragon.position = vec(0, 100, 0);
    dragon.target = vec(0, 0, 100);
    dragon.steer(40.0f, 0.0311);
    EXPECT_EQ(dragon.pitchRate, static_cast<float>(-40.0 * 0.0311 * 5));
    EXPECT_EQ(dragon.pitch, -0.193441987f);
}

TEST(DragonSteer, YawWrapsWithTheAnchorAndPitchAndRollClamp) {
    DragonRig rig;
    Dragon dragon;
    rig.make(dragon);
    dragon.position = vec(0, 0, 0);
    dragon.target = vec(0, 1000, -100);  // behind and above: full rates
    dragon.yaw = 359.5f;
    dragon.yawRate = 40.0f;
    dragon.anchorAngles.y = 350.0f;
    dragon.pitch = 44.9f;
    dragon.pitchRate = 40.0f;
    dragon.roll = -44.9f;
    dragon.rollRate = -45.0f;
    dragon.steer(40.0f, 0.1);
    EXPECT_FLOAT_EQ(dragon.yaw, 3.5f);
    EXPECT_FLOAT_EQ(dragon.anchorAngles.y, -10.0f);
    EXPECT_EQ(dragon.pitch, 45.0f);
    EXPECT_EQ(dragon.roll, -45.0f);

    dragon.yaw = -359.0f;
    dragon.yawRate = -40.0f;
    dragon.target = vec(-1000, 0, 0);
    dragon.anchorAngles.y = -355.0f;
    dragon.steer(40.0f, 0.1);
    EXPECT_GT(dragon.yaw, -360.0f);
    EXPECT_LT(dragon.yaw, 0.0f);
    EXPECT_FLOAT_EQ(dragon.anchorAngles.y, 5.0f);
}

TEST(DragonUpdate, HeightFloorHoldsTheDragonWithoutTouchingItsPitch) {
    DragonRig rig;
    Dragon dragon;
    rig.make(dragon);
    dragon.position = vec(0, 25.5f, 0);
    dragon.pitch = -30.0f;
    dragon.orientation = matrixFromEuler(-30.0f, 0.0f, 0.0f);
    // Straight along the diving nose: no turn goals.
    dragon.waypoint = dragon.target =
        dragon.position + transformPoint(dragon.orientation, vec(0, 0, 400));
    dragon.update(0.1, rig.world);
    EXPECT_EQ(dragon.position.y, 25.0f);
    EXPECT_EQ(dragon.direction.y, 0.0f);
    EXPECT_NE(dragon.direction.z, 1.0f);  // not renormalised
    EXPECT_EQ(dragon.pitch, -30.0f);
}

TEST(DragonUpdate, WaypointIsRedrawnWhenItsTimeRunsOutOrItIsReached) {
    struct Case {
        const char* name;
        float timer;
        Vec3 waypoint;
        bool redrawn;
    };
    const Case cases[] = {
        {"time left, far away", 5.0f, vec(300, 100, 300), false},
        {"time runs out", 0.05f, vec(300, 100, 300), true},
        {"within 50", 5.0f, vec(0, 100, 45), true},
    };
    DragonRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dragon dragon;
        rig.makeFlying(dragon, vec(0, 100, 0), c.waypoint);
        dragon.waypointTimer = c.timer;
        rng().seed(31);
        Random replay;
        replay.seed(31);
        dragon.update(0.1, rig.world);
        if (!c.redrawn) {
            EXPECT_EQ(dragon.waypoint.x, c.waypoint.x);
            EXPECT_EQ(rng().state, replay.state);
            continue;
        }
        const float z = static_cast<float>(replay.next() % 700 - 350);
        const float y = static_cast<float>(replay.next() % 200 + 20);
        const float x = static_cast<float>(replay.next() % 700 - 350);
        EXPECT_EQ(rng().state, replay.state);
        EXPECT_EQ(dragon.waypointTimer, 20.0f);
        EXPECT_EQ(dragon.waypoint.x, x);
        EXPECT_EQ(dragon.waypoint.y, y);
        EXPECT_EQ(dragon.waypoint.z, z);
        EXPECT_EQ(dragon.target.x, x);
        EXPECT_EQ(dragon.target.z, z);
    }
}

TEST(DragonUpdate, ZeroDeltaLeavesPositionAnglesAndSpeed) {
    DragonRig rig;
    Dragon dragon;
    rig.makeFlying(dragon, vec(10, 80, -20), vec(300, 120, 300));
    dragon.speed = 33.0f;
    dragon.yaw = 12.0f;
    dragon.pitch = 5.0f;
    dragon.roll = -7.0f;
    dragon.update(0.0, rig.world);
    EXPECT_EQ(dragon.position.x, 10.0f);
    EXPECT_EQ(dragon.position.y, 80.0f);
    EXPECT_EQ(dragon.position.z, -20.0f);
    EXPECT_EQ(dragon.speed, 33.0f);
    EXPECT_EQ(dragon.yaw, 12.0f);
    EXPECT_EQ(dragon.pitch, 5.0f);
    EXPECT_EQ(dragon.roll, -7.0f);
}

TEST(DragonUpdate, MovesAlongItsDirectionAtTheSmoothedSpeed) {
    DragonRig rig;
    Dragon dragon;
    rig.makeFlying(dragon, vec(0, 100, 0), vec(0, 100, 400));
    dragon.update(0.1, rig.world);
    EXPECT_EQ(dragon.speed, 40.0f);
    EXPECT_EQ(dragon.targetSpeed, 40.0f);
    EXPECT_FLOAT_EQ(dragon.position.z, 4.0f);
    EXPECT_EQ(dragon.position.x, 0.0f);
}

}  // namespace
}  // namespace es
