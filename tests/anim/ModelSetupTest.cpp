#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/ModelFixture.h"
#include "base/math/Quaternion.h"
#include "assets/Ms3dModel.h"

namespace es {
namespace {

using test::FixtureJoint;
using test::key;
using test::ModelFixture;

constexpr float kHalfPi = 1.57079632679489661923f;

void expectMatrixEq(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

FixtureJoint joint(const char* name, const char* parent, float px, float py, float pz) {
    FixtureJoint j;
    j.name = name;
    j.parent = parent;
    j.position[0] = px;
    j.position[1] = py;
    j.position[2] = pz;
    return j;
}

// A model built from `f` by the test, its skeleton prepared when asked.
class ModelSetupTest : public ::testing::Test {
protected:
    void prepare() {
        f.build(model);
        model.prepareSkeleton();
    }

    ModelFixture f;
    Ms3dModel model;
};

TEST_F(ModelSetupTest, ModelWithoutJointsIsLeftAlone) {
    const uint16_t a = f.vertex(1, 2, 3, 0);
    const uint16_t b = f.vertex(4, 5, 6, -1);
    const uint16_t c = f.vertex(7, 8, 9, 0);
    f.triangle(a, b, c, 0, 1, 0);
    prepare();
    EXPECT_EQ(model.jointStates, nullptr);
    EXPECT_EQ(model.vertices[0].position[0], 1.0f);
    EXPECT_EQ(model.triangles[0].vertexNormals[0][1], 1.0f);
}

TEST_F(ModelSetupTest, ParentsAreFoundByExactNameAndTheLowerIndexWins) {
    f.joints = {joint("root", "", 0, 0, 0),       joint("twin", "root", 0, 0, 0),
                joint("twin", "root", 0, 0, 0),   joint("child", "twin", 0, 0, 0),
                joint("lost", "nobody", 0, 0, 0), joint("case", "ROOT", 0, 0, 0),
                joint("self", "self", 0, 0, 0),   joint("early", "late", 0, 0, 0),
                joint("late", "", 0, 0, 0)};
    prepare();
    ASSERT_NE(model.jointStates, nullptr);
    const int32_t expected[] = {-1, 0, 0, 1, -1, -1, 6, 8, -1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(model.jointStates[i].parent, expected[i]) << i;
}

TEST_F(ModelSetupTest, TranslatedRootMovesAttachedVerticesToItsBindSpace) {
    f.joints = {joint("root", "", 1, 2, 3)};
    f.joints[0].rotation[2] = 0.0f;
    const uint16_t attached = f.vertex(1, 2, 3, 0);
    const uint16_t loose = f.vertex(1, 2, 3, -1);
    const uint16_t outOfRange = f.vertex(1, 2, 3, 1);
    f.triangle(attached, loose, outOfRange, 0, 0, 1);
    prepare();
    Matrix4 translation;
    translation.setTranslation(1, 2, 3);
    expectMatrixEq(model.jointStates[0].absolute, translation);
    expectMatrixEq(model.jointStates[0].relative, translation);
    const float zero[3] = {0, 0, 0};
    const float original[3] = {1, 2, 3};
    EXPECT_EQ(std::memcmp(model.vertices[attached].position, zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(model.vertices[loose].position, original, sizeof original), 0);
    EXPECT_EQ(std::memcmp(model.vertices[outOfRange].position, original, sizeof original), 0);
}

TEST_F(ModelSetupTest, RotatedChainComposesBindMatricesAndRotatesNormalsPerCorner) {
    f.joints = {joint("root", "", 0, 0, 5), joint("arm", "root", 2, 0, 0)};
    f.joints[0].rotation[2] = kHalfPi;  // a quarter turn about z
    const uint16_t onArm = f.vertex(0, 7, 5, 1);
    const uint16_t loose = f.vertex(0, 1, 0, -1);
    f.triangle(onArm, onArm, loose, 0, 1, 0);
    f.triangle(onArm, loose, loose, 1, 0, 0);
    prepare();

    // Radians become degrees, in the joints and their states.
    EXPECT_NEAR(model.joints[0].rotation[2], 90.0f, 1e-5f);
    EXPECT_EQ(model.jointStates[0].rotation.z, model.joints[0].rotation[2]);
    const JointState& root = model.jointStates[0];
    const JointState& arm = model.jointStates[1];
    expectMatrixEq(arm.absolute, multiply(root.absolute, arm.relative));
    // The arm sits 2 along the root's x, which the root turned onto model y: (0, 2, 5).
    EXPECT_NEAR(arm.absolute.m[12], 0.0f, 1e-6f);
    EXPECT_NEAR(arm.absolute.m[13], 2.0f, 1e-6f);
    EXPECT_NEAR(arm.absolute.m[14], 5.0f, 1e-6f);

    // (0, 7, 5) is 5 along the arm's x, which points along model y.
    EXPECT_NEAR(model.vertices[onArm].position[0], 5.0f, 1e-6f);
    EXPECT_NEAR(model.vertices[onArm].position[1], 0.0f, 1e-6f);
    EXPECT_NEAR(model.vertices[onArm].position[2], 0.0f, 1e-6f);
    EXPECT_EQ(model.vertices[loose].position[1], 1.0f);
    // Normals of attached corners turn back by the joint's rotation; loose corners stay.
    EXPECT_NEAR(model.triangles[0].vertexNormals[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(model.triangles[0].vertexNormals[1][0], 1.0f, 1e-6f);
    EXPECT_EQ(model.triangles[0].vertexNormals[2][1], 1.0f);
    EXPECT_NEAR(model.triangles[1].vertexNormals[0][1], -1.0f, 1e-6f);
    EXPECT_EQ(model.triangles[1].vertexNormals[1][0], 1.0f);
}

TEST_F(ModelSetupTest, ParentLaterInTheArrayContributesIdentity) {
    f.joints = {joint("child", "parent", 1, 0, 0), joint("parent", "", 0, 10, 0)};
    prepare();
    expectMatrixEq(model.jointStates[0].absolute, model.jointStates[0].relative);
}

TEST_F(ModelSetupTest, PreparingTwiceChangesNothingMore) {
    f.joints = {joint("root", "", 1, 2, 3)};
    f.joints[0].rotation[0] = 0.5f;
    f.triangle(f.vertex(4, 5, 6, 0), 0, 0);
    prepare();
    const JointState* states = model.jointStates;
    const float rotation = model.joints[0].rotation[0];
    const float x = model.vertices[0].position[0];
    model.prepareSkeleton();
    EXPECT_EQ(model.jointStates, states);
    EXPECT_EQ(model.joints[0].rotation[0], rotation);
    EXPECT_EQ(model.vertices[0].position[0], x);
}

TEST_F(ModelSetupTest, ScaleResizesPositionsAndTranslationKeysOnly) {
    f.vertex(4, -8, 12, 0);
    f.joints = {joint("root", "", 2, 4, 6)};
    f.joints[0].rotation[1] = 0.3f;
    f.joints[0].rotationKeys = {key(0.5f, 1, 2, 3)};
    f.joints[0].translationKeys = {key(1.5f, 8, 16, -4)};
    f.build(model);
    model.scale(0.25f);
    EXPECT_EQ(model.vertices[0].position[0], 1.0f);
    EXPECT_EQ(model.vertices[0].position[2], 3.0f);
    EXPECT_EQ(model.joints[0].position[1], 1.0f);
    EXPECT_EQ(model.joints[0].rotation[1], 0.3f);
    EXPECT_EQ(model.joints[0].keyFramesRot[0].value[2], 3.0f);
    EXPECT_EQ(model.joints[0].keyFramesRot[0].time, 0.5f);
    EXPECT_EQ(model.joints[0].keyFramesTrans[0].value[0], 2.0f);
    EXPECT_EQ(model.joints[0].keyFramesTrans[0].value[2], -1.0f);
    EXPECT_EQ(model.joints[0].keyFramesTrans[0].time, 1.5f);

    Ms3dModel empty;
    empty.scale(2.0f);
    EXPECT_EQ(empty.numVertices, 0);
}

TEST_F(ModelSetupTest, ScalingFirstMatchesAModelBuiltAtTheSmallerSize) {
    auto make = [](float size) {
        ModelFixture f;
        f.joints = {joint("root", "", 4 * size, 8 * size, -2 * size),
                    joint("arm", "root", 3 * size, 0, 1 * size)};
        f.joints[0].rotation[0] = 0.4f;
        f.joints[1].rotation[1] = -1.1f;
        f.vertex(5 * size, 7 * size, 1 * size, 1);
        return f;
    };
    Ms3dModel big;
    make(4.0f).build(big);
    big.scale(0.25f);
    big.prepareSkeleton();
    Ms3dModel small;
    make(1.0f).build(small);
    small.prepareSkeleton();
    for (int j = 0; j < 2; ++j) {
        expectMatrixEq(big.jointStates[j].absolute, small.jointStates[j].absolute);
    }
    EXPECT_EQ(big.vertices[0].position[0], small.vertices[0].position[0]);
}

}  // namespace
}  // namespace es
