// Per-joint bind state that model setup builds from an Ms3dModel's joints.
#pragma once

#include <cstdint>

#include "base/math/Matrix4.h"
#include "base/math/Vec3.h"

namespace es {

struct JointState {
    int32_t parent = -1;  // index into the model's joints, -1 for a root
    uint8_t flags = 0;
    Vec3 rotation;     // bind rotation in degrees, X/Y/Z Euler angles
    Vec3 position;     // bind position relative to the parent
    Matrix4 relative;  // bind transform relative to the parent
    Matrix4 absolute;  // bind transform in model space
};

}  // namespace es
