#include <gtest/gtest.h>

#include "world/DragonRig.h"

namespace es {
namespace {

using test::box;
using test::DragonRig;
using test::vec;

// A dragon at height `y` flying along +z, its waypoint far ahead.
struct AvoidanceTest : ::testing::Test {
    DragonRig rig;
    Dragon dragon;

    void SetUp() override { place(50.0f); }

    void place(float y) {
        rig.make(dragon);
        dragon.position = vec(0, y, 0);
        dragon.direction = vec(0, 0, 1);
        dragon.waypoint = vec(0, 60, 500);
    }
};

TEST_F(AvoidanceTest, WithoutBuildingsTheDragonSteersForItsWaypoint) {
    dragon.target = vec(1, 2, 3);
    dragon.targetTurnRate = 55.0f;
    dragon.avoidBuildings(0.1, rig.world);
    EXPECT_EQ(dragon.target.z, 500.0f);
    EXPECT_EQ(dragon.target.y, 60.0f);
    EXPECT_EQ(dragon.targetTurnRate, 40.0f);
}

TEST_F(AvoidanceTest, LowRoofAtTheNearestProbeIsClimbedAt65) {
    rig.setBuildings({box(vec(-10, -5, 5), vec(10, 52, 20))});  // roof 2 above, first probe at z 8
    dragon.avoidBuildings(0.1, rig.world);
    EXPECT_EQ(dragon.avoidTimer, 0.3f);
    EXPECT_EQ(dragon.target.y, 92.0f);
    EXPECT_EQ(dragon.target.z, 500.0f);  // x and z stay the waypoint's
    EXPECT_EQ(dragon.targetTurnRate, 65.0f);
}

TEST_F(AvoidanceTest, RoofMarginGrowsWithTheProbeDistance) {
    struct Case {
        float roofAbove;
        float nearZ;  // the box's near face; probes are at 8, 16, ... 48
        bool climbs;
        float turnRate;
    };
    const Case cases[] = {
        {2.9f, 5, true, 65},    // i = 0: margin 3
        {3.0f, 5, false, 65},   // margin not exceeded: sideways
        {6.9f, 20, true, 55},   // i = 2: margin 7
        {12.9f, 45, true, 40},  // i = 5: margin 13
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.roofAbove << " at " << c.nearZ);
        place(50.0f);
        rig.setBuildings({box(vec(-3, 0, c.nearZ), vec(3, 50 + c.roofAbove, c.nearZ + 6))});
        dragon.avoidBuildings(0.1, rig.world);
        EXPECT_EQ(dragon.targetTurnRate, c.turnRate);
        EXPECT_EQ(dragon.target.y == 50 + c.roofAbove + 40, c.climbs);
    }
}

TEST_F(AvoidanceTest, TallBuildingAheadTurnsToTheFirstFreeSideAtTheProbeHeight) {
    // Dead ahead at 20 units, below the lowest target height: the sideways target is not raised.
    place(10.0f);
    rig.setBuildings({box(vec(-5, 0, 18), vec(5, 200, 30))});
    dragon.avoidBuildings(0.1, rig.world);
    Vec3 expected = vec(0, 0, 24);
    expected.rotateEuler(0.0f, 20.0f, 0.0f);
    EXPECT_EQ(dragon.target.x, expected.x);
    EXPECT_GT(dragon.target.x, 5.0f);  // +20 degrees, the first candidate, is already free
    EXPECT_EQ(dragon.target.y, 10.0f);
    EXPECT_EQ(dragon.target.z, expected.z);
    EXPECT_EQ(dragon.targetTurnRate, 55.0f);
    EXPECT_EQ(dragon.avoidTimer, 0.3f);
}

TEST_F(AvoidanceTest, CandidatesAreTriedPositiveThenNegativeWideningBy20) {
    // The box reaches far to +x, so +20 .. +120 stay inside; -20 is the first free one.
    rig.setBuildings({box(vec(-5, 0, 18), vec(100, 200, 100))});
    dragon.avoidBuildings(0.1, rig.world);
    Vec3 expected = vec(0, 0, 24);
    expected.rotateEuler(0.0f, -20.0f, 0.0f);
    EXPECT_EQ(dragon.target.x, expected.x);
    EXPECT_EQ(dragon.target.z, expected.z);
}

TEST_F(AvoidanceTest, WhenEveryCandidateIsInsideOnlyTheTimerIsSetAndTheTargetClamped) {
    dragon.waypoint = vec(3, 5, 4);
    rig.setBuildings({box(vec(-1000, 0, -1000), vec(1000, 500, 1000))});
    dragon.avoidBuildings(0.1, rig.world);
    EXPECT_EQ(dragon.avoidTimer, 0.3f);
    EXPECT_EQ(dragon.target.x, 3.0f);
    EXPECT_EQ(dragon.target.y, 20.0f);  // raised to the lowest target
    EXPECT_EQ(dragon.target.z, 4.0f);
    EXPECT_EQ(dragon.targetTurnRate, 40.0f);
}

TEST_F(AvoidanceTest, OnlyTheFirstOfOverlappingBoxesCounts) {
    const BuildingBox low = box(vec(-10, 0, 5), vec(10, 51, 20));
    const BuildingBox tall = box(vec(-10, 0, 5), vec(10, 300, 20));
    rig.setBuildings({low, tall});
    dragon.avoidBuildings(0.1, rig.world);
    EXPECT_EQ(dragon.target.y, 91.0f);  // climbed over the low one

    place(50.0f);
    rig.setBuildings({tall, low});
    dragon.avoidBuildings(0.1, rig.world);
    EXPECT_EQ(dragon.target.y, 50.0f);  // turned aside from the tall one
}

TEST_F(AvoidanceTest, PointsOnAFootprintEdgeAreOutside) {
    rig.setBuildings(
        {box(vec(-10, 0, 8), vec(10, 52, 20))});  // the first probe lies on the near face
    dragon.avoidBuildings(0.1, rig.world);
    EXPECT_EQ(dragon.targetTurnRate, 60.0f);  // found by the second probe
}

TEST_F(AvoidanceTest, DetourHoldsAndAHoveringDragonKeepsItsLastTarget) {
    dragon.avoidTimer = 0.3f;
    dragon.target = vec(7, 30, 9);
    dragon.avoidBuildings(0.1, rig.world);  // still detouring
    EXPECT_EQ(dragon.target.x, 7.0f);
    dragon.avoidBuildings(0.25, rig.world);  // detour over: back to the waypoint
    EXPECT_EQ(dragon.target.z, 500.0f);

    dragon.target = vec(7, 30, 9);
    dragon.state = 3;  // hovering: does not move
    dragon.avoidBuildings(0.1, rig.world);
    EXPECT_EQ(dragon.target.x, 7.0f);
    EXPECT_EQ(dragon.target.z, 9.0f);
}

}  // namespace
}  // namespace es
