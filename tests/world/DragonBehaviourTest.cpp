#include <gtest/gtest.h>

#include <cmath>

#include "world/BehaviourState.h"
#include "world/DragonClip.h"
#include "world/DragonRig.h"

namespace es {
namespace {

using test::DragonRig;
using test::seedWhere;
using test::vec;

float frameTime(int32_t frame) { return static_cast<float>(frame * 1000.0 / 30.0); }

TEST(DragonBehaviour, SetStateStartsTheClipCrossFadingOnlyIntoAnotherState) {
    struct Case {
        int32_t from, to;
        bool blend;
        bool blending;
        bool bobClockReset;
    };
    const Case cases[] = {
        {1, 0, true, true, true},  // into bobbing from a state without it
        {1, 3, true, true, true},
        {0, 2, true, true, false},  // between bobbing states the clock runs on
        {2, 1, true, true, false},
        {1, 1, true, false, false},  // the same state restarts without a cross-fade
        {0, 3, false, false, false},
    };
    DragonRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Dragon dragon;
        rig.make(dragon);
        dragon.state = c.from;
        dragon.bobClock = 5.0f;
        dragon.setState(c.to, c.blend);
        const DragonClip& clip = dragonClips[behaviourStates[c.to].clip];
        EXPECT_EQ(dragon.state, c.to);
        EXPECT_EQ(dragon.blending, c.blending);
        EXPECT_EQ(dragon.animTime, frameTime(clip.firstFrame));
        EXPECT_EQ(dragon.clipEnd, frameTime(clip.lastFrame));
        EXPECT_EQ(dragon.bobClock, c.bobClockReset ? 0.0f : 5.0f);
    }
}

TEST(DragonBehaviour, NextStateRepeatsOrDrawsAMovingSuccessor) {
    struct Case {
        const char* name;
        int32_t from;
        std::function<bool(Random&)> draws;
        int32_t to;
        bool blending;
        int32_t drawCount;
    };
    const Case cases[] = {
        {"state 0 repeats four times in five", 0, [](Random& r) { return r.next() % 5 != 0; }, 0,
         false, 1},
        {"state 1 on a multiple of 5 draws anew", 1,
         [](Random& r) { return r.next() % 5 == 0 && r.next() % 4 == 2; }, 2, true, 2},
        {"the same state drawn again starts without a cross-fade", 1,
         [](Random& r) { return r.next() % 5 == 0 && r.next() % 4 == 1; }, 1, false, 2},
        {"state 2 never repeats and may go to the hover", 2,
         [](Random& r) { return r.next() % 4 == 3; }, 3, true, 1},
        {"the hover draws again until a moving state comes", 3,
         [](Random& r) { return r.next() % 4 == 3 && r.next() % 4 == 3 && r.next() % 4 == 0; }, 0,
         true, 3},
    };
    DragonRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dragon dragon;
        rig.make(dragon);
        dragon.state = c.from;
        const uint32_t seed = seedWhere(c.draws);
        rng().seed(seed);
        dragon.chooseNextState();
        EXPECT_EQ(dragon.state, c.to);
        EXPECT_EQ(dragon.blending, c.blending);
        Random replay;
        replay.seed(seed);
        for (int i = 0; i < c.drawCount; ++i) replay.next();
        EXPECT_EQ(rng().state, replay.state);
    }
}

TEST(DragonBehaviour, SpeedGoalFollowsTheState) {
    const float expected[kBehaviourStateCount] = {40.0f, 40.0f, static_cast<float>(40.0f * 0.33),
                                                  0.0f};
    DragonRig rig;
    for (int32_t s = 0; s < kBehaviourStateCount; ++s) {
        Dragon dragon;
        rig.makeFlying(dragon, vec(0, 100, 0), vec(0, 100, 400));
        dragon.state = s;
        dragon.update(0.05, rig.world);
        EXPECT_EQ(dragon.targetSpeed, expected[s]) << s;
    }
    EXPECT_FLOAT_EQ(expected[2], 13.2f);
}

TEST(DragonBehaviour, BobbingChasesASineAndDecaysWithoutIt) {
    DragonRig rig;
    Dragon dragon;
    rig.make(dragon);
    dragon.state = 0;
    dragon.bobClock = 0.5f;
    dragon.bobOffset = 0.2f;
    dragon.bob(0.05);
    EXPECT_EQ(dragon.bobOffset,
              static_cast<float>(0.2f + (-std::sin(0.5f * 4.5) - 0.2f) * 0.05 * 10));
    EXPECT_EQ(dragon.bobClock, static_cast<float>(0.5f + 0.05));
    dragon.state = 1;
    const float before = dragon.bobOffset;
    dragon.bob(0.05);
    EXPECT_EQ(dragon.bobOffset, static_cast<float>(before + -before * 0.05));
}

struct SmokeTest : ::testing::Test {
    DragonRig rig;
    Dragon dragon;

    void SetUp() override {
        rig.make(dragon);
        dragon.state = 2;  // breathes from frame 325 to 430
        dragon.position = vec(10, 20, 30);
    }

    Matrix4& mouth() { return dragon.poses[kMouthJoint].absolute; }

    // One breath at frame 400 with the mouth at (1, 2, 3), the root at (0, 1, 0) and a bob of 0.5;
    // returns how many particles are live after it.
    int32_t breatheAtTheMouth() {
        mouth().setTranslation(1, 2, 3);
        dragon.poses[kRootJoint].absolute.setTranslation(0, 1, 0);
        dragon.bobOffset = 0.5f;
        dragon.animTime = frameTime(400);
        dragon.breatheSmoke(0.03, rig.world.particlePool);
        return rig.liveParticles();
    }
};

TEST_F(SmokeTest, PuffsOnlyInsideTheWindowAndAtMostOncePerTimerReset) {
    struct Step {
        const char* name;
        float frame;
        double dt;
        bool puffs;
        float timerAfter;
    };
    const Step steps[] = {
        {"before the window", 300, 0.03, false, -1.0f},
        {"first frame inside: the timer starts at -1", 326, 0.03, true, 0.01f},
        {"timer still running", 327, 0.005, false, 0.005f},
        {"timer runs out", 328, 0.006, true, 0.01f},
        {"after the window the timer keeps its value", 431, 0.5, false, 0.01f},
    };
    int32_t live = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        dragon.animTime = frameTime(static_cast<int32_t>(s.frame));
        const uint32_t before = rng().state;
        dragon.breatheSmoke(s.dt, rig.world.particlePool);
        EXPECT_FLOAT_EQ(dragon.smokeTimer, s.timerAfter);
        const int32_t now = rig.liveParticles();
        if (s.puffs) {
            EXPECT_GE(now - live, 15);
            EXPECT_LE(now - live, 34);
        } else {
            EXPECT_EQ(now, live);
            EXPECT_EQ(rng().state, before);
        }
        live = now;
    }
}

TEST_F(SmokeTest, StatesThatDoNotBreatheLeaveTheTimerAlone) {
    for (int32_t s : {0, 1}) {
        dragon.state = s;
        dragon.animTime = frameTime(400);
        dragon.breatheSmoke(0.1, rig.world.particlePool);
        EXPECT_EQ(dragon.smokeTimer, -1.0f);
        EXPECT_EQ(rig.liveParticles(), 0);
    }
}

TEST_F(SmokeTest, PuffLeavesTheMouthAsDrawnAlongItsLocalUpAxis) {
    // Joint 25 turned so its local +y points along model +x, then the body banked by 90 degrees.
    mouth().setIdentity();
    mouth().m[0] = 0.0f;
    mouth().m[1] = -1.0f;
    mouth().m[4] = 1.0f;
    mouth().m[5] = 0.0f;
    dragon.roll = 90.0f;
    const int32_t live = breatheAtTheMouth();
    ASSERT_GE(live, 15);
    for (int32_t i = 0; i < live; ++i) {
        const Particle& p = rig.world.particlePool.particles[i];
        // +x banked by 90 degrees about z is +y; each puff turns by at most 4 degrees per axis.
        EXPECT_GT(p.velocity.y, 0.99f) << i;
        EXPECT_NEAR(length(p.velocity), 1.0, 1e-5);
    }
}

TEST_F(SmokeTest, DegenerateMouthMatrixGivesStillPuffsAtTheMouth) {
    mouth().setZero();
    mouth().m[15] = 1.0f;
    const int32_t live = breatheAtTheMouth();
    ASSERT_GE(live, 15);
    for (int32_t i = 0; i < live; ++i) {
        const Particle& p = rig.world.particlePool.particles[i];
        EXPECT_EQ(length(p.velocity), 0.0) << i;
        // position + (mouth - root) with the bob: (10, 20, 30) + (1, 1.5, 3).
        EXPECT_EQ(p.position.x, 11.0f) << i;
        EXPECT_EQ(p.position.y, 21.5f) << i;
        EXPECT_EQ(p.position.z, 33.0f) << i;
    }
}

TEST(DragonBehaviour, ClipEndInUpdateChoosesTheNextState) {
    DragonRig rig;
    Dragon dragon;
    rig.makeFlying(dragon, vec(0, 100, 0), vec(0, 100, 400));
    dragon.state = 3;  // does not repeat: always a fresh choice, never the hover again
    dragon.animTime = dragon.clipEnd;
    dragon.update(0.03, rig.world);
    EXPECT_NE(dragon.state, 3);
    EXPECT_TRUE(dragon.blending);
}

}  // namespace
}  // namespace es
