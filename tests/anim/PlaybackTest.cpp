#include <gtest/gtest.h>

#include "anim/MeshFixture.h"

namespace es {
namespace {

using test::BuiltMesh;
using test::key;
using test::ModelFixture;

constexpr float kQuarter = 1.5707964f;  // radians

// At 10 frames per second frame f is f * 100 ms. The root's translation keys sit at 200, 400 and
// 800 ms, its rotation keys at 200 and 600 ms; the tail joint has no keys at all.
ModelFixture timeline() {
    ModelFixture f;
    f.animationFps = 10.0f;
    f.joints.resize(2);
    f.joints[0].name = "root";
    f.joints[0].position[1] = 1.0f;
    f.joints[0].translationKeys = {key(0.2f, 1, 1, 1), key(0.4f, 5, 1, 1), key(0.8f, 5, 9, 1)};
    f.joints[0].rotationKeys = {key(0.2f, 0, 0, 0), key(0.6f, 0, 0, kQuarter)};
    f.joints[1].name = "tail";
    f.joints[1].parent = "root";
    f.joints[1].position[2] = -2.0f;
    f.joints[1].rotation[0] = 0.3f;
    return f;
}

void expectVec(Vec3 v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

void expectQuat(const Quaternion& a, const Quaternion& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
}

struct PlaybackTest : testing::Test {
    BuiltMesh built;
    SkinnedMesh mesh;

    void SetUp() override { ASSERT_TRUE(built.buildAndCopy(timeline(), mesh)); }
    const SkeletonJoint& rootJoint() const { return built.skeleton.joints[0]; }
    JointPose& root() { return mesh.poses[0]; }

    // The clock and the root's sampled pose after a step.
    void expectRootAt(float animTime, float x, float y, float z, const Quaternion& rotation) {
        EXPECT_EQ(mesh.animTime, animTime);
        expectVec(root().translation, x, y, z);
        expectQuat(root().currentRotation, rotation);
    }
};

void expectMatrix(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

TEST_F(PlaybackTest, StartClipConvertsFramesToMilliseconds) {
    root().translation.set(1, 2, 3);
    root().translationKeyIndex = 2;
    root().lastRotationKeyIndex = 1;
    mesh.startClip(2, 8, 500, false);
    EXPECT_EQ(mesh.clipStart, 200.0f);
    EXPECT_EQ(mesh.animTime, 200.0f);
    EXPECT_EQ(mesh.clipEnd, 800.0f);
    EXPECT_EQ(mesh.timeScale, 500.0f);
    EXPECT_FALSE(mesh.blending);
    EXPECT_EQ(root().translationKeyIndex, 0);
    EXPECT_EQ(root().lastRotationKeyIndex, 1);
    expectVec(root().blendFromTranslation, 1, 2, 3);
    EXPECT_FALSE(mesh.clipFinished());

    // One frame at 30 frames per second, rounded to float after the double division.
    built.skeleton.animationFps = 30.0f;
    mesh.startClip(1, 1, 1000, false);
    EXPECT_EQ(mesh.clipStart, static_cast<float>(1000.0 / 30.0));
}

TEST_F(PlaybackTest, TracksAreSampledAtTheClock) {
    const Quaternion* keys = rootJoint().keyRotations;
    mesh.startClip(0, 10, 1000, false);

    // Before the first keys: key 0 of each track.
    mesh.advance(0.1);
    expectRootAt(100.0f, 1, 1, 1, keys[0]);

    // Half-way between two translation keys, a quarter of the way between the rotation keys.
    mesh.advance(0.2);
    expectRootAt(300.0f, 3, 1, 1, slerp(keys[0], keys[1], 0.25f));
    expectMatrix(root().rotationMatrix, toMatrix(root().currentRotation));

    // Exactly on a key: that key is k, the fraction is 1 and the pose is the key.
    mesh.advance(0.1);
    EXPECT_EQ(mesh.animTime, 400.0f);
    EXPECT_EQ(root().translationKeyIndex, 1);
    expectVec(root().translation, 5, 1, 1);

    // dt = 0 samples again and gives the same pose.
    const Quaternion rotation = root().currentRotation;
    mesh.advance(0.0);
    expectRootAt(400.0f, 5, 1, 1, rotation);

    // Past the last keys: the last key of each track.
    mesh.advance(0.5);
    expectRootAt(900.0f, 5, 9, 1, keys[1]);
    EXPECT_EQ(root().lastRotationKeyIndex, 2);
}

TEST_F(PlaybackTest, RotationOutsideTheKeysIsSetOnlyOnArrival) {
    mesh.startClip(0, 10, 1000, false);
    mesh.advance(0.05);
    EXPECT_EQ(root().lastRotationKeyIndex, 0);
    // Sitting before the first key again leaves whatever rotation the joint has.
    root().currentRotation = quaternionFromEuler(10, 0, 0);
    mesh.advance(0.05);
    expectQuat(root().currentRotation, quaternionFromEuler(10, 0, 0));

    mesh.advance(0.8);
    root().currentRotation = quaternionFromEuler(0, 20, 0);
    mesh.advance(0.05);
    expectQuat(root().currentRotation, quaternionFromEuler(0, 20, 0));
    // A new clip rewinds the search; the first key is applied again only because the last
    // update was past the end.
    mesh.startClip(0, 10, 1000, false);
    mesh.advance(0.0);
    expectQuat(root().currentRotation, rootJoint().keyRotations[0]);
}

TEST_F(PlaybackTest, ClockStopsAtTheClipEnd) {
    mesh.startClip(0, 5, 1000, false);
    mesh.advance(0.7);
    EXPECT_EQ(mesh.animTime, 500.0f);
    EXPECT_TRUE(mesh.clipFinished());
    // Sampled at the end: between the keys at 400 and 800 ms.
    expectVec(root().translation, 5, 3, 1);
    root().translation.set(0, 0, 0);
    mesh.advance(0.1);
    EXPECT_EQ(mesh.animTime, 500.0f);
    expectVec(root().translation, 0, 0, 0);
}

TEST_F(PlaybackTest, EmptyRangeIsFinishedAtOnce) {
    mesh.startClip(4, 4, 1000, false);
    EXPECT_TRUE(mesh.clipFinished());
    mesh.advance(0.1);
    expectRootAt(400.0f, 0, 0, 0, Quaternion());
}

TEST_F(PlaybackTest, CrossFadeBlendsTowardsTheFirstKeysWhileTheClockWaits) {
    mesh.startClip(0, 10, 1000, false);
    mesh.advance(1.0);  // end pose: translation (5, 9, 1), a quarter turn
    const Vec3 from = root().translation;
    const Quaternion fromRotation = root().currentRotation;

    mesh.startClip(3, 10, 1000, true);
    EXPECT_TRUE(mesh.blending);
    mesh.advance(0.1);
    EXPECT_EQ(mesh.blendFactor, 0.4f);
    EXPECT_EQ(mesh.animTime, 300.0f);
    // The first keys at or after 300 ms: translation key 1 (5, 1, 1), rotation key 1.
    EXPECT_EQ(root().translation.y, static_cast<float>(9 + 0.4f * (1.0 - 9)));
    EXPECT_EQ(root().translation.x, from.x);
    const Quaternion target = rootJoint().keyRotations[1];
    expectQuat(root().currentRotation, slerp(fromRotation, target, 0.4f));

    // The call that reaches 1 ends the fade and applies the factor 1 exactly.
    mesh.advance(0.15);
    EXPECT_FALSE(mesh.blending);
    EXPECT_EQ(mesh.blendFactor, 1.0f);
    expectRootAt(300.0f, 5, 1, 1, target);

    // The clock starts on the next call, from the clip's start.
    mesh.advance(0.1);
    EXPECT_EQ(mesh.animTime, 400.0f);
    expectVec(root().translation, 5, 1, 1);
}

TEST_F(PlaybackTest, QuarterSecondEndsACrossFadeAndANewClipFadesFromThePartialPose) {
    mesh.startClip(0, 10, 1000, false);
    mesh.advance(1.0);
    mesh.startClip(0, 10, 1000, true);
    mesh.advance(0.125);
    EXPECT_EQ(mesh.blendFactor, 0.5f);
    const Vec3 partial = root().translation;
    mesh.startClip(0, 10, 1000, true);
    expectVec(root().blendFromTranslation, partial.x, partial.y, partial.z);
    EXPECT_EQ(mesh.blendFactor, 0.0f);
    mesh.advance(0.25);
    EXPECT_FALSE(mesh.blending);
    expectVec(root().translation, 1, 1, 1);
    expectQuat(root().currentRotation, rootJoint().keyRotations[0]);
}

TEST_F(PlaybackTest, ComposedMatricesFollowTheHierarchy) {
    mesh.startClip(0, 10, 1000, false);
    mesh.advance(0.5);
    mesh.composeJointMatrices();
    const SkeletonJoint& tailJoint = built.skeleton.joints[1];
    // A joint without keys keeps the bind pose: its relative is its bindLocal.
    expectMatrix(mesh.poses[1].relative, tailJoint.bindLocal);
    Matrix4 m = root().rotationMatrix;
    m.setTranslation(root().translation.x, root().translation.y, root().translation.z);
    expectMatrix(root().relative, multiply(rootJoint().bindLocal, m));
    expectMatrix(root().absolute, root().relative);
    expectMatrix(mesh.poses[1].absolute, multiply(root().absolute, mesh.poses[1].relative));
}

TEST_F(PlaybackTest, MeshesSharingASkeletonPlayIndependently) {
    SkinnedMesh other;
    ASSERT_TRUE(other.copyFromPrototype(built.prototype));
    mesh.startClip(0, 10, 1000, false);
    other.startClip(5, 10, 1000, true);
    mesh.advance(0.3);
    other.advance(0.1);
    EXPECT_EQ(mesh.animTime, 300.0f);
    EXPECT_EQ(other.animTime, 500.0f);
    EXPECT_TRUE(other.blending);
    expectVec(mesh.poses[0].translation, 3, 1, 1);
    EXPECT_EQ(other.poses[0].translation.x, static_cast<float>(0.4f * 5.0));
    EXPECT_EQ(built.prototype.poses[0].translation.x, 0.0f);
}

}  // namespace
}  // namespace es
