#include <gtest/gtest.h>

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "base/Random.h"
#include "city/ParticlePool.h"
#include "scene/Scene.h"
#include "shell/common/TraceWriter.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {
namespace {

std::string traceLine(int64_t frame, double dt, const Scene& scene) {
    std::FILE* file = std::tmpfile();
    writeTraceLine(file, frame, dt, scene);
    std::rewind(file);
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, file)) line += buffer;
    std::fclose(file);
    return line;
}

Json::Value parse(const std::string& line) {
    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(line.data(), line.data() + line.size(), &value, &errors)) << errors;
    return value;
}

class TraceWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.world.reset(new World());
        World& world = *scene.world;
        world.dragonCount = 2;
        world.dragons.adopt(new Dragon[2], 2);
        world.particlePool.capacity = 3;
        world.particlePool.particles.adopt(new Particle[3], 3);
    }
    Scene scene;
};

TEST_F(TraceWriterTest, OneLineWithEveryKeyInOrder) {
    World& world = *scene.world;
    Dragon& second = world.dragons[1];
    second.position.set(0.1f, 25.0f, -3.5f);
    second.state = 3;
    second.blending = true;
    second.animTime = 20333.334f;
    world.camera.mode = CameraMode::GroundSpot;
    world.camera.dragonIndex = 1;
    world.particlePool.particles[0].life = 0.0f;  // live, though not drawn
    world.particlePool.particles[2].life = 0.5f;
    rng().seed(0xFFFFFFF0u);

    const std::string line = traceLine(12, 0.0311, scene);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_EQ(
        line.rfind("{\"frame\":12,\"dt\":0.031099999999999999,\"rng\":4294967280,\"camera\":{", 0),
        0u)
        << line;
    EXPECT_NE(line.find("\"position\":[0.100000001,25,-3.5]"), std::string::npos) << line;

    const Json::Value v = parse(line);
    EXPECT_EQ(v["camera"]["mode"].asInt(), 4);
    EXPECT_EQ(v["camera"]["dragon"].asInt(), 1);
    EXPECT_EQ(static_cast<float>(v["camera"]["modeTimer"].asDouble()), 0.5f);
    EXPECT_EQ(static_cast<float>(v["camera"]["eye"][2].asDouble()), 300.0f);
    ASSERT_EQ(v["dragons"].size(), 2u);
    const Json::Value& d = v["dragons"][1];
    const char* keys[] = {"position",   "direction", "pitch",  "yaw",      "roll",
                          "speed",      "turnRate",  "state",  "animTime", "clipEnd",
                          "blending",   "bobOffset", "target", "waypoint", "waypointTimer",
                          "avoidTimer", "smokeTimer"};
    EXPECT_EQ(d.getMemberNames().size(), sizeof keys / sizeof keys[0]);
    for (const char* key : keys) EXPECT_TRUE(d.isMember(key)) << key;
    EXPECT_EQ(d["state"].asInt(), 3);
    EXPECT_EQ(d["blending"].asInt(), 1);
    EXPECT_EQ(static_cast<float>(d["animTime"].asDouble()), 20333.334f) << "nine digits round-trip";
    EXPECT_EQ(static_cast<float>(d["waypointTimer"].asDouble()), 10.0f);
    EXPECT_EQ(static_cast<float>(d["smokeTimer"].asDouble()), -1.0f);
    EXPECT_EQ(v["particles"].asInt(), 2);
}

TEST_F(TraceWriterTest, AFaultyNumberStillGivesAReadableLine) {
    scene.world->dragons[0].pitch = std::numeric_limits<float>::quiet_NaN();
    scene.world->dragons[0].yaw = -std::numeric_limits<float>::infinity();
    const Json::Value v = parse(traceLine(1, 0.1, scene));
    EXPECT_TRUE(std::isnan(v["dragons"][0]["pitch"].asDouble()));
    EXPECT_TRUE(std::isinf(v["dragons"][0]["yaw"].asDouble()));
}

TEST(TraceWriterNoWorld, ASceneWithoutAWorldHasNoDragons) {
    const Scene empty;
    rng().seed(5);
    const Json::Value v = parse(traceLine(0, 0.0, empty));
    EXPECT_EQ(v["frame"].asInt(), 0);
    EXPECT_EQ(v["dt"].asDouble(), 0.0);
    EXPECT_EQ(v["rng"].asUInt(), 5u);
    EXPECT_EQ(v["dragons"].size(), 0u);
    EXPECT_EQ(v["particles"].asInt(), 0);
}

}  // namespace
}  // namespace es
