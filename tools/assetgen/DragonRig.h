// The dragon's skeleton and its one keyframed timeline. The model faces +z with +y up and its
// wings along ±x (+x is the dragon's left); lengths are model units (the saver shows the model at
// a quarter of its size). Every bind rotation is zero except the mouth joint's, so a key's Euler
// angles turn a joint about axes parallel to the model's.
#pragma once

#include <cstdint>

#include "base/math/Vec3.h"

namespace es {

struct Ms3dModel;

enum DragonJointId : int8_t {
    kRoot = 0,
    kChest,
    kNeck1,
    kNeck2,
    kNeck3,
    kHead,
    kJaw,
    kHips,
    kTail1,
    kTail2,
    kTail3,
    kTail4,
    kTail5,
    kLeftShoulder,
    kLeftElbow,
    kLeftWrist,
    kLeftFinger1,
    kLeftFinger2,
    kLeftFinger3,
    kRightShoulder,
    kRightElbow,
    kRightWrist,
    kRightFinger1,
    kRightFinger2,
    kRightFinger3,
    kMouth,  // the smoke leaves along its +y axis
    kLeftArm,
    kLeftForefoot,
    kRightArm,
    kRightForefoot,
    kLeftThigh,
    kLeftHindfoot,
    kRightThigh,
    kRightHindfoot,
    kTail6,
    kDragonJointCount
};

struct DragonJoint {
    const char* name;
    int8_t parent;      // -1 for the root
    float position[3];  // bind position in model space
    float rotation[3];  // bind rotation, radians
};

extern const DragonJoint kDragonJoints[kDragonJointCount];

// Model-space bind position of a joint.
Vec3 jointPosition(int8_t joint);
// The joint on the other side of the body (itself for a joint on the midline).
int8_t mirrorJoint(int8_t joint);

// The timeline's frame ranges are those of the saver's clip table (world/DragonClip.h).
constexpr float kDragonFps = 30.0f;
constexpr int32_t kDragonTotalFrames = 3000;

// Euler rotations (radians, X then Y then Z) of every joint relative to its bind pose at a frame
// of the timeline that lies inside a clip range.
void dragonPoseAt(int32_t frame, Vec3 rotations[kDragonJointCount]);

// Adds the joints with their rotation keys (seconds, radians) and the animation values to a model
// whose geometry is already in place.
bool addDragonSkeleton(Ms3dModel& model);

}  // namespace es
