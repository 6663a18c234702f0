#include "anim/Skeleton.h"

#include <new>

#include "base/platform.h"

namespace es {
namespace {

// Rotation keys use the single-precision factor; bind rotations were converted with the double.
constexpr float kKeyRadToDeg = 57.29578f;

bool copyJoint(const Ms3dJoint& source, const JointState& state, SkeletonJoint& joint) {
    joint.parent = state.parent;
    joint.flags = state.flags;
    joint.rotation = state.rotation;
    joint.position = state.position;
    joint.bindRotation = quaternionFromEuler(state.rotation.x, state.rotation.y, state.rotation.z);
    joint.bindLocal = toMatrix(joint.bindRotation);
    joint.bindLocal.setTranslation(state.position.x, state.position.y, state.position.z);

    const uint32_t rotations = source.numKeyFramesRot;
    const uint32_t translations = source.numKeyFramesTrans;
    if (!joint.rotationKeys.allocate(rotations) || !joint.keyRotations.allocate(rotations) ||
        !joint.translationKeys.allocate(translations))
        return false;
    joint.numRotationKeys = static_cast<int32_t>(rotations);
    joint.numTranslationKeys = static_cast<int32_t>(translations);

    for (uint32_t k = 0; k < rotations; ++k) {
        Ms3dKeyframe& key = joint.rotationKeys[k];
        key = source.keyFramesRot[k];
        joint.keyRotations[k] = quaternionFromEuler(
            key.value[0] * kKeyRadToDeg, key.value[1] * kKeyRadToDeg, key.value[2] * kKeyRadToDeg);
        key.time *= 1000.0f;
    }
    for (uint32_t k = 0; k < translations; ++k) {
        Ms3dKeyframe& key = joint.translationKeys[k];
        key = source.keyFramesTrans[k];
        key.time *= 1000.0f;
    }
    return true;
}

}  // namespace

void SkeletonJoint::release() {
    rotationKeys.release();
    translationKeys.release();
    keyRotations.release();
    numRotationKeys = 0;
    numTranslationKeys = 0;
}

bool Skeleton::build(const Ms3dModel& model) {
    release();
    animationFps = model.animationFps;
    if (model.numJoints == 0) return true;
    // Without joint states the model was never prepared (or preparing it ran out of memory).
    if (!model.jointStates) return false;
    if (!joints.allocate(model.numJoints)) {
        showError("Unable to allocate memory!");
        return false;
    }
    numJoints = model.numJoints;
    for (int32_t i = 0; i < numJoints; ++i) {
        if (!copyJoint(model.joints[i], model.jointStates[i], joints[i])) {
            showError("Unable to allocate memory!");
            return false;
        }
    }
    return true;
}

void Skeleton::release() {
    joints.release();
    numJoints = 0;
}

}  // namespace es
