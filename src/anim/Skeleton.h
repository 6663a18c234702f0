// The joint hierarchy and keyframe tracks shared, read-only, by every mesh built from one model.
#pragma once

#include <cstdint>

#include "base/math/Matrix4.h"
#include "base/math/Quaternion.h"
#include "base/math/Vec3.h"
#include "assets/Ms3dModel.h"
#include "base/OwnedArray.h"

namespace es {

// Marks an arc not worked out yet: a sine on the shorter arc is never negative.
constexpr double kUnknownArc = -1.0;

struct SkeletonJoint {
    int32_t parent = -1;  // -1 for a root
    uint8_t flags = 0;
    Vec3 rotation;  // bind rotation, degrees
    Vec3 position;  // bind position relative to the parent
    int32_t numRotationKeys = 0;
    int32_t numTranslationKeys = 0;
    // Each track as its key times in milliseconds and its values; a rotation key's angles are
    // not kept once they are a quaternion.
    OwnedArray<float> rotationKeyTimes;
    OwnedArray<Quaternion> keyRotations;
    OwnedArray<float> translationKeyTimes;
    OwnedArray<Vec3> keyTranslations;
    // Per rotation key after the first, the arc from the key before, worked out the first time a
    // mesh plays between the two and kept for every later pass: a cache on the shared skeleton.
    // kUnknownArc until then.
    mutable OwnedArray<SlerpArc> keyArcs;
    Quaternion bindRotation;
    Matrix4 bindLocal;  // bind transform relative to the parent

    SkeletonJoint() = default;
    SkeletonJoint(const SkeletonJoint&) = delete;
    SkeletonJoint& operator=(const SkeletonJoint&) = delete;
    ~SkeletonJoint() { release(); }

    // Frees the key arrays; safe to call again.
    void release();
};

struct Skeleton {
    int32_t numJoints = 0;
    OwnedArray<SkeletonJoint> joints;
    float animationFps = 0.0f;

    Skeleton() = default;
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;
    ~Skeleton() { release(); }

    // Builds from a scaled and prepared model (its jointStates must exist when it has joints).
    // Key times become milliseconds and rotation keys quaternions. Fails, after showing "Unable to
    // allocate memory!", when an array cannot be allocated; what was built is left for release.
    bool build(const Ms3dModel& model);
    // Frees the joints and their tracks; safe to call again.
    void release();
};

}  // namespace es
