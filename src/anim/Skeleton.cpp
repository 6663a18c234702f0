#include "anim/Skeleton.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/math/Trig.h"
#include "base/platform.h"

namespace es {
namespace {

// Rotation keys use the single-precision factor; bind rotations were converted with the double.
constexpr float kKeyRadToDeg = 57.29578f;

// The cosine and sine of the half angles of a joint's rotation keys, worked out once per distinct
// angle: many keys repeat an angle, and the accurate trigonometry is what loading spends most on.
// Open addressing on the angle's bits; the owner sizes it for the keys of the largest joint.
struct HalfAngleTable {
    struct Entry {
        uint32_t bits;
        bool used;
        double cosine;
        double sine;
    };
    Entry* entries = nullptr;
    uint32_t mask = 0;

    HalfAngleTable() = default;
    HalfAngleTable(const HalfAngleTable&) = delete;
    HalfAngleTable& operator=(const HalfAngleTable&) = delete;
    ~HalfAngleTable() { delete[] entries; }

    // Room for `angles` distinct angles at most half full; false when there is no memory.
    bool reserve(uint32_t angles) {
        uint32_t size = 16;
        while (size < 2 * angles) size *= 2;
        entries = new (std::nothrow) Entry[size];
        mask = size - 1;
        return entries != nullptr;
    }
    void clear() {
        for (uint32_t i = 0; i <= mask; ++i) entries[i].used = false;
    }
    const Entry& find(float degrees) {
        uint32_t bits;
        std::memcpy(&bits, &degrees, sizeof bits);
        uint32_t i = (bits * 2654435761u) & mask;
        while (entries[i].used && entries[i].bits != bits) i = (i + 1) & mask;
        Entry& e = entries[i];
        if (!e.used) {
            const double h = halfAngleRadians(degrees);
            e = {bits, true, cosine(h), sine(h)};
        }
        return e;
    }
};

bool copyJoint(const Ms3dJoint& source, const JointState& state, SkeletonJoint& joint,
               HalfAngleTable& halfAngles) {
    joint.parent = state.parent;
    joint.flags = state.flags;
    joint.rotation = state.rotation;
    joint.position = state.position;
    joint.bindRotation = quaternionFromEuler(state.rotation.x, state.rotation.y, state.rotation.z);
    joint.bindLocal = toMatrix(joint.bindRotation);
    joint.bindLocal.setTranslation(state.position.x, state.position.y, state.position.z);

    const uint32_t rotations = source.numKeyFramesRot;
    const uint32_t translations = source.numKeyFramesTrans;
    if (!joint.rotationKeyTimes.allocate(rotations) || !joint.keyRotations.allocate(rotations) ||
        !joint.keyArcs.allocate(rotations) || !joint.translationKeyTimes.allocate(translations) ||
        !joint.keyTranslations.allocate(translations))
        return false;
    for (uint32_t k = 0; k < rotations; ++k) joint.keyArcs[k].sinOmega = kUnknownArc;
    joint.numRotationKeys = static_cast<int32_t>(rotations);
    joint.numTranslationKeys = static_cast<int32_t>(translations);

    halfAngles.clear();
    for (uint32_t k = 0; k < rotations; ++k) {
        const Ms3dKeyframe& key = source.keyFramesRot[k];
        // Exactly quaternionFromEuler of the three angles.
        const HalfAngleTable::Entry& x = halfAngles.find(key.value[0] * kKeyRadToDeg);
        const HalfAngleTable::Entry& y = halfAngles.find(key.value[1] * kKeyRadToDeg);
        const HalfAngleTable::Entry& z = halfAngles.find(key.value[2] * kKeyRadToDeg);
        joint.keyRotations[k] =
            quaternionFromHalfAngles(x.cosine, x.sine, y.cosine, y.sine, z.cosine, z.sine);
        joint.rotationKeyTimes[k] = key.time * 1000.0f;
    }
    for (uint32_t k = 0; k < translations; ++k) {
        const Ms3dKeyframe& key = source.keyFramesTrans[k];
        joint.translationKeyTimes[k] = key.time * 1000.0f;
        joint.keyTranslations[k] = toVec3(key.value);
    }
    return true;
}

}  // namespace

void SkeletonJoint::release() {
    rotationKeyTimes.release();
    keyRotations.release();
    keyArcs.release();
    translationKeyTimes.release();
    keyTranslations.release();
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
    uint32_t mostKeys = 0;
    for (int32_t i = 0; i < numJoints; ++i) {
        mostKeys = std::max<uint32_t>(mostKeys, model.joints[i].numKeyFramesRot);
    }
    HalfAngleTable halfAngles;
    if (!halfAngles.reserve(3 * mostKeys)) {
        showError("Unable to allocate memory!");
        return false;
    }
    for (int32_t i = 0; i < numJoints; ++i) {
        if (!copyJoint(model.joints[i], model.jointStates[i], joints[i], halfAngles)) {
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
