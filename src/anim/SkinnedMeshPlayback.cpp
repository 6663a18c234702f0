// Keyframe playback of one mesh: the clip clock, track sampling, the cross-fade into a new clip
// and the composition of the joint matrices down the hierarchy.
#include "anim/SkinnedMesh.h"

namespace es {
namespace {

// a + f * (b - a) per component, rounded to float once.
Vec3 lerp(Vec3 a, Vec3 b, float f) {
    const double t = f;
    return {static_cast<float>(a.x + t * (static_cast<double>(b.x) - a.x)),
            static_cast<float>(a.y + t * (static_cast<double>(b.y) - a.y)),
            static_cast<float>(a.z + t * (static_cast<double>(b.z) - a.z))};
}

// First key at or after the time, searching from 0; -1 when every key is earlier.
int32_t firstKeyFrom(const float* times, int32_t count, float time) {
    for (int32_t k = 0; k < count; ++k) {
        if (times[k] >= time) return k;
    }
    return -1;
}

// Moves the search position forward past every key earlier than the time.
int32_t searchForward(const float* times, int32_t count, int32_t k, float time) {
    while (k < count && times[k] < time) ++k;
    return k;
}

float fraction(const float* times, int32_t k, float time) {
    const double t0 = times[k - 1];
    return static_cast<float>((time - t0) / (times[k] - t0));
}

void blendJoint(const SkeletonJoint& joint, JointPose& pose, float time, float factor) {
    const int32_t r = firstKeyFrom(joint.rotationKeyTimes, joint.numRotationKeys, time);
    if (r >= 0) {
        pose.currentRotation = slerp(pose.blendFromRotation, joint.keyRotations[r], factor);
        pose.rotationMatrix = toMatrix(pose.currentRotation);
    }
    const int32_t t = firstKeyFrom(joint.translationKeyTimes, joint.numTranslationKeys, time);
    if (t >= 0)
        pose.translation = lerp(pose.blendFromTranslation, joint.keyTranslations[t], factor);
}

void sampleTranslation(const SkeletonJoint& joint, JointPose& pose, float time) {
    const int32_t n = joint.numTranslationKeys;
    if (n == 0) return;
    const float* times = joint.translationKeyTimes;
    const Vec3* values = joint.keyTranslations;
    const int32_t k = searchForward(times, n, pose.translationKeyIndex, time);
    pose.translationKeyIndex = k;
    if (k == 0) {
        pose.translation = values[0];
    } else if (k == n) {
        pose.translation = values[n - 1];
    } else {
        pose.translation = lerp(values[k - 1], values[k], fraction(times, k, time));
    }
}

// Before the first and after the last key the rotation is set once, when the track gets there.
void sampleRotation(const SkeletonJoint& joint, JointPose& pose, float time) {
    const int32_t n = joint.numRotationKeys;
    if (n == 0) return;
    const float* times = joint.rotationKeyTimes;
    const int32_t k = searchForward(times, n, pose.rotationKeyIndex, time);
    pose.rotationKeyIndex = k;
    bool changed = false;
    if (k == 0) {
        if (pose.lastRotationKeyIndex != 0) {
            pose.currentRotation = joint.keyRotations[0];
            changed = true;
        }
    } else if (k == n) {
        if (pose.lastRotationKeyIndex != n) {
            pose.currentRotation = joint.keyRotations[n - 1];
            changed = true;
        }
    } else {
        const Quaternion& from = joint.keyRotations[k - 1];
        const Quaternion& to = joint.keyRotations[k];
        SlerpArc& arc = joint.keyArcs[k];
        if (arc.sinOmega == kUnknownArc) arc = slerpArc(from, to);
        pose.currentRotation = slerp(from, to, fraction(times, k, time), arc);
        changed = true;
    }
    if (changed) pose.rotationMatrix = toMatrix(pose.currentRotation);
    pose.lastRotationKeyIndex = k;
}

}  // namespace

void SkinnedMesh::startClip(double firstFrame, double lastFrame, double scale, bool crossFade) {
    const double fps = skeleton->animationFps;
    clipStart = static_cast<float>(firstFrame * 1000.0 / fps);
    animTime = clipStart;
    clipEnd = static_cast<float>(lastFrame * 1000.0 / fps);
    timeScale = static_cast<float>(scale);
    for (uint32_t i = 0; i < numJoints; ++i) {
        JointPose& pose = poses[i];
        pose.translationKeyIndex = 0;
        pose.rotationKeyIndex = 0;
        pose.blendFromRotation = pose.currentRotation;
        pose.blendFromTranslation = pose.translation;
    }
    blendFactor = 0.0f;
    blending = crossFade;
}

void SkinnedMesh::advance(double dt) {
    if (blending) {
        // The clock stands still while the pose blends towards the clip's first keys.
        blendFactor = static_cast<float>(blendRate * dt + blendFactor);
        if (!(blendFactor < 1.0f)) {
            blending = false;
            blendFactor = 1.0f;
        }
        for (uint32_t i = 0; i < numJoints; ++i) {
            blendJoint(skeleton->joints[i], poses[i], animTime, blendFactor);
        }
        return;
    }
    if (!(animTime < clipEnd)) return;
    animTime = static_cast<float>(timeScale * dt + animTime);
    if (!(animTime < clipEnd)) animTime = clipEnd;
    for (uint32_t i = 0; i < numJoints; ++i) {
        const SkeletonJoint& joint = skeleton->joints[i];
        sampleTranslation(joint, poses[i], animTime);
        sampleRotation(joint, poses[i], animTime);
    }
}

void SkinnedMesh::composeJointMatrices() {
    for (uint32_t i = 0; i < numJoints; ++i) {
        JointPose& pose = poses[i];
        Matrix4 m = pose.rotationMatrix;
        m.setTranslation(pose.translation.x, pose.translation.y, pose.translation.z);
        pose.relative = multiply(skeleton->joints[i].bindLocal, m);
        pose.absolute =
            pose.parent < 0 ? pose.relative : multiply(poses[pose.parent].absolute, pose.relative);
    }
}

}  // namespace es
