// Scaling and skinning preparation of an MS3D model: joint states with parent indices, bind
// matrices, and the mesh moved into the bind spaces of its joints.
#include <cstring>
#include <new>

#include "base/math/Matrix4.h"
#include "base/math/Quaternion.h"
#include "assets/Ms3dModel.h"
#include "base/platform.h"

namespace es {
namespace {

constexpr double kRadToDeg = 57.29577951308232;

void scaleArray(float* values, float factor) {
    for (int i = 0; i < 3; ++i) values[i] *= factor;
}

void store(Vec3 v, float* values) {
    values[0] = v.x;
    values[1] = v.y;
    values[2] = v.z;
}

bool isAttached(const Ms3dModel& model, int8_t boneId) {
    return boneId >= 0 && boneId < model.numJoints;
}

int32_t findJoint(const Ms3dModel& model, const char* name) {
    for (int32_t j = 0; j < model.numJoints; ++j) {
        if (std::strncmp(model.joints[j].name, name, sizeof model.joints[j].name) == 0) return j;
    }
    return -1;
}

bool buildJointStates(Ms3dModel& model) {
    model.jointStates = new (std::nothrow) JointState[model.numJoints];
    if (!model.jointStates) return false;
    for (int32_t i = 0; i < model.numJoints; ++i) {
        Ms3dJoint& joint = model.joints[i];
        for (float& angle : joint.rotation) angle = static_cast<float>(angle * kRadToDeg);
        JointState& state = model.jointStates[i];
        state.flags = joint.flags;
        state.rotation = toVec3(joint.rotation);
        state.position = toVec3(joint.position);
        state.parent = joint.parentName[0] != '\0' ? findJoint(model, joint.parentName) : -1;
    }
    return true;
}

// Parents normally precede their children; a later parent contributes its matrix as it is now.
void computeBindMatrices(Ms3dModel& model) {
    for (int32_t i = 0; i < model.numJoints; ++i) {
        JointState& state = model.jointStates[i];
        const Vec3 r = state.rotation;
        state.relative = toMatrix(quaternionFromEuler(r.x, r.y, r.z));
        state.relative.setTranslation(state.position.x, state.position.y, state.position.z);
        state.absolute = state.parent < 0
                             ? state.relative
                             : multiply(model.jointStates[state.parent].absolute, state.relative);
    }
}

void toBindSpace(Ms3dModel& model) {
    for (uint32_t i = 0; i < model.numVertices; ++i) {
        Ms3dVertex& vertex = model.vertices[i];
        if (!isAttached(model, vertex.boneId)) continue;
        const Matrix4& a = model.jointStates[vertex.boneId].absolute;
        store(inverseRotateVector(a, inverseTranslateVector(a, toVec3(vertex.position))),
              vertex.position);
    }
    for (uint32_t i = 0; i < model.numTriangles; ++i) {
        Ms3dTriangle& triangle = model.triangles[i];
        for (int k = 0; k < 3; ++k) {
            const int8_t boneId = model.vertices[triangle.vertexIndices[k]].boneId;
            if (!isAttached(model, boneId)) continue;
            const Matrix4& a = model.jointStates[boneId].absolute;
            store(inverseRotateVector(a, toVec3(triangle.vertexNormals[k])),
                  triangle.vertexNormals[k]);
        }
    }
}

}  // namespace

void Ms3dModel::scale(float factor) {
    for (uint32_t i = 0; i < numVertices; ++i) scaleArray(vertices[i].position, factor);
    for (uint32_t i = 0; i < numJoints; ++i) {
        Ms3dJoint& joint = joints[i];
        scaleArray(joint.position, factor);
        for (uint32_t k = 0; k < joint.numKeyFramesTrans; ++k) {
            scaleArray(joint.keyFramesTrans[k].value, factor);
        }
    }
}

// A second call would convert the angles and apply the inverse bind transforms again, so a
// model that already has its joint states is left as it is.
void Ms3dModel::prepareSkeleton() {
    if (numJoints == 0 || jointStates) return;
    if (!buildJointStates(*this)) {
        showError("Unable to allocate memory!");
        return;
    }
    computeBindMatrices(*this);
    toBindSpace(*this);
}

}  // namespace es
