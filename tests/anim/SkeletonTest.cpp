/*
 * Checks how a skeleton is built from a prepared model. The model supplies the hierarchy and the
 * key tracks; the skeleton holds bind matrices, key times in milliseconds and rotation keys as
 * quaternions. Scaling, preparing and building have to run in that order, since each step reads
 * what the one before left in the model.
 */
#include <gtest/gtest.h>

#include "support/ModelFixture.h"
#include "anim/Skeleton.h"
#include "support/RecordingPlatform.h"

namespace es {
namespace {

using test::key;
using test::ModelFixture;

ModelFixture twoJoints() {
    ModelFixture f;
    f.animationFps = 24.0f;
    f.joints.resize(2);
    f.joints[0].name = "root";
    f.joints[0].position[1] = 8.0f;
    f.joints[0].rotation[0] = 0.5f;
    // Key times are in seconds and angles in radians, as the model holds them before conversion.
    f.joints[0].rotationKeys = {key(0.0f, 0, 0, 0), key(0.5f, 0, 0, 1.57079632679489661923f)};
    f.joints[0].translationKeys = {key(0.25f, 4, 0, 0)};
    f.joints[1].name = "tail";
    f.joints[1].parent = "root";
    f.joints[1].position[2] = -4.0f;
    return f;
}

TEST(SkeletonTest, BuildCopiesTheHierarchyAndConvertsTheTracks) {
    Ms3dModel model;
    twoJoints().build(model);
    // Scaling by 0.25 takes the root's height from 8 to 2 and the translation key from 4 to 1.
    model.scale(0.25f);
    model.prepareSkeleton();
    Skeleton skeleton;
    ASSERT_TRUE(skeleton.build(model));
    ASSERT_EQ(skeleton.numJoints, 2);
    EXPECT_EQ(skeleton.animationFps, 24.0f);

    const SkeletonJoint& root = skeleton.joints[0];
    EXPECT_EQ(root.parent, -1);
    EXPECT_EQ(skeleton.joints[1].parent, 0);
    EXPECT_EQ(root.position.y, 2.0f);
    EXPECT_EQ(root.rotation.x, model.jointStates[0].rotation.x);
    // The joint's rotation is in degrees by now, the unit quaternionFromEuler takes.
    const Quaternion bind = quaternionFromEuler(root.rotation.x, 0, 0);
    EXPECT_EQ(root.bindRotation.x, bind.x);
    Matrix4 bindLocal = toMatrix(bind);
    bindLocal.setTranslation(0, 2, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(root.bindLocal.m[i], bindLocal.m[i]);

    ASSERT_EQ(root.numRotationKeys, 2);
    EXPECT_EQ(root.rotationKeyTimes[1], 500.0f);
    // Radians to degrees with the single-precision factor: a quarter turn about z.
    const Quaternion quarter = quaternionFromEuler(0, 0, 1.57079632679489661923f * 57.29578f);
    EXPECT_EQ(root.keyRotations[1].z, quarter.z);
    // A quarter turn about z has z = sin(45 degrees), about 0.7071.
    EXPECT_NEAR(root.keyRotations[1].z, 0.70710678, 1e-7);
    EXPECT_EQ(root.keyRotations[0].w, 1.0);
    ASSERT_EQ(root.numTranslationKeys, 1);
    EXPECT_EQ(root.translationKeyTimes[0], 250.0f);
    EXPECT_EQ(root.keyTranslations[0].x, 1.0f);  // already scaled with the model

    const SkeletonJoint& tail = skeleton.joints[1];
    EXPECT_EQ(tail.numRotationKeys, 0);
    EXPECT_EQ(tail.numTranslationKeys, 0);

    skeleton.release();
    // The second release finds nothing left to free and must do no harm.
    skeleton.release();
    EXPECT_EQ(skeleton.numJoints, 0);
    EXPECT_EQ(skeleton.joints, nullptr);
}

TEST(SkeletonTest, UnpreparedModelWithJointsFails) {
    test::RecordingPlatform platform;
    Ms3dModel model;
    // prepareSkeleton is left out on purpose: without joint states there are no parents or degrees
    // to copy, so the build fails and leaves no joints.
    twoJoints().build(model);
    Skeleton skeleton;
    EXPECT_FALSE(skeleton.build(model));
    EXPECT_EQ(skeleton.numJoints, 0);
}

TEST(SkeletonTest, ModelWithoutJointsGivesAnEmptySkeleton) {
    ModelFixture f;
    f.animationFps = 12.0f;
    Ms3dModel model;
    f.build(model);
    // Preparing makes no joint states here either, yet the build succeeds: missing states are an
    // error only when the model has joints.
    model.prepareSkeleton();
    Skeleton skeleton;
    EXPECT_TRUE(skeleton.build(model));
    EXPECT_EQ(skeleton.numJoints, 0);
    EXPECT_EQ(skeleton.animationFps, 12.0f);
}

}  // namespace
}  // namespace es
