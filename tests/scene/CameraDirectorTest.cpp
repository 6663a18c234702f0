#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/math/Matrix4.h"
#include "base/Random.h"
#include "base/gl.h"
#include "city/City.h"
#include "scene/CameraDirector.h"
#include "shell/linux/OffscreenContext.h"
#include "support/RecordingPlatform.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {
namespace {

Vec3 v3(float x, float y, float z) {
    Vec3 v;
    v.set(x, y, z);
    return v;
}

BuildingBox box(float minX, float minZ, float maxX, float maxZ, float top) {
    BuildingBox b;
    b.min = v3(minX, 0.0f, minZ);
    b.max = v3(maxX, top, maxZ);
    b.centre = v3((minX + maxX) * 0.5f, top * 0.5f, (minZ + maxZ) * 0.5f);
    return b;
}

// A world with only what the director reads: buildings and dragons that stand still.
class CameraDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.create(16, 16));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        world.city = new City();
    }

    void TearDown() override {
        delete world.city;
        world.city = nullptr;
        world.dragons.release();
    }

    void setBuildings(const std::vector<BuildingBox>& boxes) {
        City& city = *world.city;
        city.buildingCount = static_cast<int32_t>(boxes.size());
        city.buildings.allocate(boxes.size() > 0 ? boxes.size() : 1);
        for (size_t i = 0; i < boxes.size(); ++i) city.buildings[i] = boxes[i];
    }

    // Dragons at the given positions, flying along +z with no rotation.
    void setDragons(const std::vector<Vec3>& positions) {
        world.dragonCount = static_cast<int32_t>(positions.size());
        world.dragons.allocate(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            world.dragons[i].position = positions[i];
            world.dragons[i].direction = v3(0.0f, 0.0f, 1.0f);
        }
    }

    // A ground spot with five seconds left, its eye at `eye`, over one building 100 high with a
    // dragon above it.
    void holdGroundSpotOverATower(float cutGrace, Vec3 eye) {
        setBuildings({box(-10, -10, 10, 10, 100)});
        setDragons({v3(0, 200, 0)});
        camera.mode = CameraMode::GroundSpot;
        camera.modeTimer = 5.0f;
        camera.cutGrace = cutGrace;
        camera.eye = eye;
        camera.desiredEye = camera.eye;
    }

    // Seeds the generator so that the next cut picks `mode`; returns a copy to predict the draws
    // that follow the three draws of the cut itself (mode, timer, dragon).
    Random seedForMode(CameraMode mode) {
        for (uint32_t seed = 1;; ++seed) {
            Random probe;
            probe.seed(seed);
            if (probe.next() % kCameraModeCount == static_cast<int32_t>(mode)) {
                rng().seed(seed);
                probe.next();
                probe.next();
                return probe;
            }
        }
    }

    OffscreenContext context;
    test::RecordingPlatform platform;
    World world;
    CameraDirector camera;
};

TEST_F(CameraDirectorTest, StartsAsARiderOnTheFirstDragon) {
    const CameraDirector c;
    EXPECT_EQ(c.eye.x, 0.0f);
    EXPECT_EQ(c.eye.y, 50.0f);
    EXPECT_EQ(c.eye.z, 300.0f);
    EXPECT_EQ(c.lookAt.y, 100.0f);
    EXPECT_EQ(c.desiredEye.z, 300.0f);
    EXPECT_EQ(c.desiredLookAt.y, 100.0f);
    EXPECT_EQ(c.up.y, 1.0f);
    EXPECT_EQ(c.desiredUp.y, 1.0f);
    EXPECT_EQ(c.modeTimer, 0.5f);
    EXPECT_EQ(c.mode, CameraMode::Rider);
    EXPECT_EQ(c.cutGrace, 1.0f);
    EXPECT_EQ(c.dragonIndex, 0);
}

TEST_F(CameraDirectorTest, NoCutBeforeTheTimerRunsOutAndTheRiderGlidesFromTheStart) {
    setBuildings({});
    setDragons({v3(10.0f, 60.0f, 20.0f)});
    rng().seed(99);
    camera.update(0.1, world);
    EXPECT_EQ(rng().state, 99u) << "no draw before the first cut";
    EXPECT_FLOAT_EQ(camera.modeTimer, 0.4f);
    EXPECT_FLOAT_EQ(camera.cutGrace, 0.9f);
    // Desired rider eye: 4 up and 1 behind the dragon; the eye covers half the way (k = 0.5).
    EXPECT_EQ(camera.desiredEye.x, 10.0f);
    EXPECT_EQ(camera.desiredEye.y, 64.0f);
    EXPECT_EQ(camera.desiredEye.z, 19.0f);
    EXPECT_EQ(camera.eye.y, 50.0f + (64.0f - 50.0f) * 0.5f);
    EXPECT_EQ(camera.desiredLookAt.z, 35.0f);
    EXPECT_EQ(camera.up.x, 0.0f);
    EXPECT_EQ(camera.up.y, 1.0f);
    EXPECT_EQ(camera.up.z, 0.0f);
}

TEST_F(CameraDirectorTest, CutDrawsModeTimerAndDragonInOrder) {
    setBuildings({box(-5, -5, 5, 5, 10)});
    setDragons({v3(0, 100, 0), v3(50, 100, 0), v3(100, 100, 0), v3(150, 100, 0), v3(200, 100, 0),
                v3(250, 100, 0)});
    for (uint32_t seed : {1u, 7u, 12345u, 4000000000u}) {
        CameraDirector c;
        rng().seed(seed);
        Random expected;
        expected.seed(seed);
        const int32_t mode = expected.next() % 5;
        const float timer = static_cast<float>(expected.next() % 10 + 10.0);
        const int32_t dragon = expected.next() % 6;
        c.modeTimer = 0.01f;
        c.update(0.05, world);
        EXPECT_EQ(static_cast<int32_t>(c.mode), mode) << seed;
        EXPECT_EQ(c.modeTimer, timer) << seed;
        EXPECT_GE(c.modeTimer, 10.0f);
        EXPECT_LE(c.modeTimer, 19.0f);
        EXPECT_EQ(c.cutGrace, 1.0f) << seed;
        EXPECT_EQ(c.dragonIndex, dragon) << seed;
    }
}

TEST_F(CameraDirectorTest, OrbitDrawsAnglesThenRatesEachInZYXOrder) {
    setBuildings({});
    setDragons({v3(0, 100, 0)});
    Random expected = seedForMode(CameraMode::Orbit);
    const int32_t a[6] = {expected.next(), expected.next(), expected.next(),
                          expected.next(), expected.next(), expected.next()};
    const double dt = 0.05;
    camera.modeTimer = 0.01f;
    camera.update(dt, world);
    ASSERT_EQ(camera.mode, CameraMode::Orbit);
    EXPECT_EQ(rng().state, expected.state) << "exactly six draws after the cut's three";
    EXPECT_EQ(camera.orbitRates.z, static_cast<float>(a[3] % 40 - 20));
    EXPECT_EQ(camera.orbitRates.y, static_cast<float>(a[4] % 40 - 20));
    EXPECT_EQ(camera.orbitRates.x, static_cast<float>(a[5] % 40 - 20));
    // The angles have already turned by one frame of their rates.
    Vec3 angles = v3(static_cast<float>(a[2] % 720 - 360), static_cast<float>(a[1] % 720 - 360),
                     static_cast<float>(a[0] % 720 - 360));
    angles += camera.orbitRates * dt;
    EXPECT_EQ(camera.orbitAngles.x, angles.x);
    EXPECT_EQ(camera.orbitAngles.y, angles.y);
    EXPECT_EQ(camera.orbitAngles.z, angles.z);
    // The desired eye sits 40 from the dragon.
    EXPECT_NEAR(length(camera.desiredEye - world.dragons[0].position), 40.0, 1e-4);
}

TEST_F(CameraDirectorTest, RooftopStopsAtTheFirstRoofWithinSquaredDistance150) {
    // Building 0's roof point is exactly 150 (squared) from the dragon, building 1's 169.
    setBuildings({box(-10, -10, 10, 10, 40), box(-10, 100, 10, 120, 40)});
    const Vec3 roofZero = v3(0.0f, 45.0f, 0.0f);
    setDragons({v3(roofZero.x + 5.0f, roofZero.y + 5.0f, roofZero.z + 10.0f)});  // 25+25+100
    Random expected = seedForMode(CameraMode::Rooftop);
    int picks = 0;
    int32_t pick = -1;
    do {
        pick = expected.next() % 2;
        ++picks;
    } while (pick != 0 && picks < 20);
    ASSERT_EQ(pick, 0) << "the seed never picks building 0";
    camera.modeTimer = 0.01f;
    camera.update(0.05, world);
    ASSERT_EQ(camera.mode, CameraMode::Rooftop);
    EXPECT_EQ(rng().state, expected.state) << picks << " building picks";
    EXPECT_EQ(camera.desiredEye.x, roofZero.x);
    EXPECT_EQ(camera.desiredEye.y, roofZero.y);
    EXPECT_EQ(camera.desiredEye.z, roofZero.z);
    EXPECT_EQ(camera.eye.y, roofZero.y) << "the camera jumps to the roof";
    EXPECT_EQ(camera.desiredLookAt.z, world.dragons[0].position.z - 15.0f);
}

TEST_F(CameraDirectorTest, RooftopFarFromEveryRoofTriesTwentyTimesAndKeepsTheLast) {
    // 13 units away (169 squared) is already too far: 150 is a squared distance.
    setBuildings({box(-10, -10, 10, 10, 40), box(90, -10, 110, 10, 60)});
    setDragons({v3(0.0f, 45.0f, 13.0f)});
    Random expected = seedForMode(CameraMode::Rooftop);
    int32_t last = 0;
    for (int i = 0; i < 20; ++i) last = expected.next() % 2;
    camera.modeTimer = 0.01f;
    camera.update(0.05, world);
    EXPECT_EQ(rng().state, expected.state);
    EXPECT_EQ(camera.desiredEye.x, last == 0 ? 0.0f : 100.0f);
    EXPECT_EQ(camera.desiredEye.y, last == 0 ? 45.0f : 65.0f);
    EXPECT_EQ(camera.eye.x, camera.desiredEye.x);
}

TEST_F(CameraDirectorTest, RooftopWithoutBuildingsDrawsNothingMoreAndKeepsTheEye) {
    setBuildings({});
    setDragons({v3(0, 80, 0)});
    Random expected = seedForMode(CameraMode::Rooftop);
    camera.eye = v3(1.0f, 2.0f, 3.0f);
    camera.modeTimer = 0.01f;
    camera.update(0.05, world);
    ASSERT_EQ(camera.mode, CameraMode::Rooftop);
    EXPECT_EQ(rng().state, expected.state) << "no building pick";
    EXPECT_EQ(camera.eye.x, 1.0f);
    EXPECT_EQ(camera.eye.y, 2.0f);
    EXPECT_EQ(camera.eye.z, 3.0f);
}

TEST_F(CameraDirectorTest, GroundSpotDrawsZThenXAndStopsNearTheDragon) {
    setBuildings({});
    Random expected = seedForMode(CameraMode::GroundSpot);
    Random spots = expected;
    const float z = static_cast<float>(spots.next() % 800 - 400);
    const float x = static_cast<float>(spots.next() % 800 - 400);
    setDragons({v3(x + 5.0f, 25.0f + 5.0f, z + 10.0f)});  // exactly 150 from the first spot
    const uint32_t seed = rng().state;
    camera.modeTimer = 0.01f;
    camera.update(0.05, world);
    ASSERT_EQ(camera.mode, CameraMode::GroundSpot);
    EXPECT_EQ(rng().state, spots.state) << "one spot tried";
    EXPECT_EQ(camera.eye.x, x);
    EXPECT_EQ(camera.eye.y, 25.0f);
    EXPECT_EQ(camera.eye.z, z);

    // One unit further away the search runs all twenty spots and jumps to the last.
    CameraDirector far;
    world.dragons[0].position.z += 1.0f;
    rng().seed(seed);
    float lastX = 0.0f;
    float lastZ = 0.0f;
    for (int i = 0; i < 20; ++i) {
        lastZ = static_cast<float>(expected.next() % 800 - 400);
        lastX = static_cast<float>(expected.next() % 800 - 400);
    }
    far.modeTimer = 0.01f;
    far.update(0.05, world);
    EXPECT_EQ(rng().state, expected.state);
    EXPECT_EQ(far.eye.x, lastX);
    EXPECT_EQ(far.eye.z, lastZ);
}

TEST_F(CameraDirectorTest, LiftOutOfBuildingsTestsThemInArrayOrder) {
    Random expected = seedForMode(CameraMode::GroundSpot);
    float x = 0.0f;
    float z = 0.0f;
    for (int i = 0; i < 20; ++i) {
        z = static_cast<float>(expected.next() % 800 - 400);
        x = static_cast<float>(expected.next() % 800 - 400);
    }
    const uint32_t seed = rng().state;
    const BuildingBox low = box(x - 5, z - 5, x + 5, z + 5, 30);   // lifts the spot to 35
    const BuildingBox high = box(x - 5, z - 5, x + 5, z + 5, 33);  // lifts the spot to 38
    const BuildingBox edge = box(x, z - 5, x + 5, z + 5, 90);      // the spot on its edge
    struct Case {
        const char* name;
        std::vector<BuildingBox> boxes;
        float lifted;
    };
    const Case cases[] = {
        {"low then high: 35 is above the high roof's 33", {low, high}, 35.0f},
        {"high then low: 38 clears the low roof", {high, low}, 38.0f},
        {"low then a taller one over the lifted eye",
         {low, box(x - 5, z - 5, x + 5, z + 5, 50)},
         55.0f},
        {"a spot on a footprint edge is not inside", {edge}, 25.0f},
    };
    for (const Case& c : cases) {
        setBuildings(c.boxes);
        setDragons({v3(1000.0f, 100.0f, 1000.0f)});
        rng().seed(seed);
        CameraDirector cam;
        cam.modeTimer = 0.01f;
        cam.update(0.05, world);
        ASSERT_EQ(cam.mode, CameraMode::GroundSpot) << c.name;
        EXPECT_EQ(cam.desiredEye.y, c.lifted) << c.name;
        // The eye jumped to the spot and eases up toward the lifted desired eye.
        const float k = 5.0f * 0.05f;
        EXPECT_EQ(cam.eye.y, 25.0f + (c.lifted - 25.0f) * k) << c.name;
    }
}

TEST_F(CameraDirectorTest, EscapesABuildingOnlyAfterTheGraceSecond) {
    holdGroundSpotOverATower(0.05f, v3(0.0f, 50.0f, 0.0f));
    rng().seed(3);
    camera.update(0.04, world);  // grace still positive
    EXPECT_FLOAT_EQ(camera.modeTimer, 4.96f);
    camera.update(0.04, world);  // grace used up, the eye is still inside
    EXPECT_EQ(camera.modeTimer, -1.0f);
    EXPECT_EQ(rng().state, 3u) << "the cut itself waits for the next frame";
    camera.update(0.04, world);
    EXPECT_NE(rng().state, 3u);
    EXPECT_EQ(camera.cutGrace, 1.0f);
    EXPECT_GE(camera.modeTimer, 10.0f);
}

TEST_F(CameraDirectorTest, AnEyeOutsideEveryBuildingNeverForcesACut) {
    holdGroundSpotOverATower(0.0f, v3(0.0f, 100.0f, 0.0f));  // level with the roof is not below it
    camera.update(0.04, world);
    EXPECT_FLOAT_EQ(camera.modeTimer, 4.96f);
}

TEST_F(CameraDirectorTest, EasingUsesFiveTimesTheDeltaAsAFloat) {
    setBuildings({});
    setDragons({v3(123.456f, 77.7f, -31.3f)});
    camera.modeTimer = 5.0f;
    const Vec3 eye0 = camera.eye;
    const Vec3 look0 = camera.lookAt;
    const double dt = 0.0311;
    camera.update(dt, world);
    const float k = 5.0f * static_cast<float>(dt);
    const Vec3 p = world.dragons[0].position;
    const float ex = p.x + 0.0f;
    const float ey = p.y + 4.0f;
    const float ez = p.z - 1.0f;
    EXPECT_EQ(camera.eye.x, eye0.x + (ex - eye0.x) * k);
    EXPECT_EQ(camera.eye.y, eye0.y + (ey - eye0.y) * k);
    EXPECT_EQ(camera.eye.z, eye0.z + (ez - eye0.z) * k);
    EXPECT_EQ(camera.lookAt.z, look0.z + ((p.z + 15.0f) - look0.z) * k);
}

TEST_F(CameraDirectorTest, HeadOnLooksBackAtTheDragonAndTheViewGoesOntoTheMatrix) {
    setBuildings({});
    setDragons({v3(0.0f, 100.0f, 0.0f)});
    camera.mode = CameraMode::HeadOn;
    camera.modeTimer = 5.0f;
    camera.eye = v3(0.0f, 102.0f, 25.0f);
    camera.lookAt = v3(0.0f, 100.0f, -15.0f);
    camera.update(0.05, world);
    EXPECT_EQ(camera.desiredEye.y, 102.0f);
    EXPECT_EQ(camera.desiredEye.z, 25.0f);
    EXPECT_EQ(camera.desiredLookAt.z, -15.0f);
    // gluLookAt from (0, 102, 25) toward -z: the eye maps to the origin.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[13] + m[5] * 102.0f + m[9] * 25.0f, 0.0f, 1e-3);
    EXPECT_NEAR(m[14] + m[6] * 102.0f + m[10] * 25.0f, 0.0f, 1e-3);
}

}  // namespace
}  // namespace es
