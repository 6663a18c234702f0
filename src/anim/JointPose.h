// One joint's animated state inside one mesh.
#pragma once

#include <cstdint>

#include "base/math/Double2.h"
#include "base/math/Matrix4.h"
#include "base/math/Quaternion.h"
#include "base/math/Vec3.h"

namespace es {

struct JointPose {
    int32_t parent = -1;  // copy of the skeleton joint's parent
    uint8_t flags = 0;
    Vec3 translation;  // animated offset from the bind position
    Matrix4 relative;  // animated transform relative to the parent
    Matrix4 absolute;  // animated transform from the joint's bind space to model space
    int32_t translationKeyIndex = 0;  // forward search positions in the two tracks
    int32_t rotationKeyIndex = 0;
    int32_t lastRotationKeyIndex = -1;  // rotation key index of the previous update
    Quaternion currentRotation;
    Matrix4 rotationMatrix;        // always toMatrix(currentRotation)
    Quaternion blendFromRotation;  // pose captured when a clip starts, for the cross-fade
    Vec3 blendFromTranslation;
    // absolute's rotation widened to double by skin(), row after row, each element in both lanes.
    Double2 skinColumns[9];
};

}  // namespace es
