#include "assets/Ms3dModel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetFixtures.h"
#include "packwriter/Ms3dWriter.h"
#include "support/RecordingPlatform.h"
#include "support/SampleModel.h"

namespace {

using es::test::putU16;
using es::test::putU32;

constexpr size_t kVersionAt = 10;
constexpr size_t kVerticesAt = 16;  // first vertex, after the count
constexpr size_t kTrianglesCountAt = kVerticesAt + 4 * 15;
constexpr size_t kTrianglesAt = kTrianglesCountAt + 2;
constexpr size_t kGroupsAt = kTrianglesAt + 3 * 70 + 2;  // first group

std::vector<unsigned char> sampleBytes() {
    es::Ms3dModel model;
    es::buildSampleModel(model);
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(es::writeMs3d(model, bytes));
    return bytes;
}

std::istringstream streamOf(const std::vector<unsigned char>& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

void expectEmpty(const es::Ms3dModel& m, const std::string& what) {
    EXPECT_EQ(m.numVertices, 0) << what;
    EXPECT_EQ(m.vertices, nullptr) << what;
    EXPECT_EQ(m.numTriangles, 0) << what;
    EXPECT_EQ(m.triangles, nullptr) << what;
    EXPECT_EQ(m.numGroups, 0) << what;
    EXPECT_EQ(m.groups, nullptr) << what;
    EXPECT_EQ(m.numMaterials, 0) << what;
    EXPECT_EQ(m.materials, nullptr) << what;
    EXPECT_EQ(m.numJoints, 0) << what;
    EXPECT_EQ(m.joints, nullptr) << what;
    EXPECT_EQ(m.jointStates, nullptr) << what;
}

// Reads `bytes` expecting the refusal: one "Not a valid MS3D file!" box owned by the GL window,
// a quit, and a model with nothing in it.
void expectRefused(const std::vector<unsigned char>& bytes, const std::string& what) {
    es::test::RecordingPlatform platform;
    es::Ms3dModel model;
    std::istringstream stream = streamOf(bytes);
    EXPECT_FALSE(model.read(stream)) << what;
    EXPECT_EQ(platform.messageLines(), std::vector<std::string>{"Error!|Not a valid MS3D file!"})
        << what;
    ASSERT_EQ(platform.messages.size(), 1u) << what;
    EXPECT_EQ(platform.messages[0].owner, es::MessageOwner::GlWindow) << what;
    EXPECT_EQ(platform.quitRequests, 1) << what;
    expectEmpty(model, what);
}

TEST(Ms3dModelRead, VersionsThreeAndFourReadTheSameModel) {
    es::Ms3dModel expected;
    es::buildSampleModel(expected);
    for (uint32_t version : {3u, 4u}) {
        std::vector<unsigned char> bytes = sampleBytes();
        putU32(bytes, kVersionAt, version);
        // Whatever follows the joints is left in the stream.
        bytes.push_back('x');
        es::test::RecordingPlatform platform;
        es::Ms3dModel model;
        std::istringstream stream = streamOf(bytes);
        ASSERT_TRUE(model.read(stream)) << version;
        es::expectSameModel(expected, model);
        EXPECT_EQ(stream.get(), 'x');
        EXPECT_TRUE(platform.calls.empty());
        EXPECT_EQ(model.groups[1].materialIndex, -1);
        EXPECT_EQ(model.vertices[0].boneId, -1);
    }
}

TEST(Ms3dModelRead, RefusesWrongIdentifierOrVersion) {
    const std::vector<unsigned char> good = sampleBytes();
    for (uint32_t version : {2u, 5u, 0u, 0xFFFFFFFFu}) {
        std::vector<unsigned char> bytes = good;
        putU32(bytes, kVersionAt, version);
        expectRefused(bytes, "version " + std::to_string(version));
    }
    std::vector<unsigned char> bytes = good;
    bytes[9] = '1';  // "MS3D000001"
    expectRefused(bytes, "identifier");
    expectRefused({}, "empty stream");
    expectRefused(std::vector<unsigned char>(good.begin(), good.begin() + 13), "short header");
}

TEST(Ms3dModelRead, AnimationLengthInMilliseconds) {
    es::Ms3dModel model;
    es::buildSampleModel(model);  // 100 frames at 24 per second
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(es::writeMs3d(model, bytes));
    es::Ms3dModel back;
    std::istringstream stream = streamOf(bytes);
    ASSERT_TRUE(back.read(stream));
    EXPECT_EQ(back.totalTime, static_cast<float>(100 * 1000.0 / 24.0));
    EXPECT_NEAR(back.totalTime, 4166.667f, 0.001f);
}

TEST(Ms3dModelRead, ModelWithoutJointsEndsAfterTheAnimationValues) {
    es::Ms3dModel model;
    es::buildSampleModel(model);
    for (uint16_t i = 0; i < model.numJoints; ++i) {
        delete[] model.joints[i].keyFramesRot;
        delete[] model.joints[i].keyFramesTrans;
    }
    delete[] model.joints;
    model.joints = nullptr;
    model.numJoints = 0;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(es::writeMs3d(model, bytes));
    es::Ms3dModel back;
    std::istringstream stream = streamOf(bytes);
    ASSERT_TRUE(back.read(stream));
    EXPECT_EQ(back.numJoints, 0);
    EXPECT_EQ(back.totalFrames, 100);
    EXPECT_EQ(back.numGroups, 2);
}

// Every cut of the file short of its end is refused with the message, and leaves no count set
// without its array.
TEST(Ms3dModelRead, BodyShorterThanItsCountsIsRefused) {
    const std::vector<unsigned char> good = sampleBytes();
    for (size_t length = 14; length < good.size(); ++length) {
        expectRefused(std::vector<unsigned char>(good.begin(), good.begin() + length),
                      "cut at " + std::to_string(length));
    }
}

TEST(Ms3dModelRead, IndicesOutsideTheirArraysAreRefused) {
    const std::vector<unsigned char> good = sampleBytes();  // 4 vertices, 3 triangles
    struct Case {
        const char* name;
        size_t at;
        uint16_t value;
    };
    const Case cases[] = {
        {"triangle corner = numVertices", kTrianglesAt + 2, 4},
        {"last triangle's last corner far out", kTrianglesAt + 2 * 70 + 6, 0xFFFF},
        {"group index = numTriangles", kGroupsAt + 35, 3},
        {"group index far out", kGroupsAt + 37, 0x8000},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        putU16(bytes, c.at, c.value);
        expectRefused(bytes, c.name);
    }
    // The largest valid indices still read.
    std::vector<unsigned char> bytes = good;
    putU16(bytes, kTrianglesAt + 2, 3);
    putU16(bytes, kGroupsAt + 35, 2);
    es::Ms3dModel model;
    std::istringstream stream = streamOf(bytes);
    EXPECT_TRUE(model.read(stream));
}

TEST(Ms3dModelRead, ReleaseTwiceAndReadAgain) {
    const std::vector<unsigned char> bytes = sampleBytes();
    es::Ms3dModel model;
    std::istringstream first = streamOf(bytes);
    ASSERT_TRUE(model.read(first));
    // Reading into a filled model replaces it without leaking.
    std::istringstream second = streamOf(bytes);
    ASSERT_TRUE(model.read(second));
    model.release();
    model.release();
    expectEmpty(model, "released");
}

}  // namespace
