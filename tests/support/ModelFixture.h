// The tests' one builder of MS3D models in code: records and lists filled by a test, copied into a
// model's own arrays as the reader would leave them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "assets/Ms3dModel.h"

namespace es::test {

struct FixtureGroup {
    int8_t material = -1;
    std::vector<uint16_t> triangles;
    std::string name;  // up to the field's 32 bytes, without a NUL when it fills them
    uint8_t flags = 0;

    // Most groups name only their material and triangles.
    FixtureGroup(int8_t material = -1, std::vector<uint16_t> triangles = {}, std::string name = {},
                 uint8_t flags = 0)
        : material(material),
          triangles(std::move(triangles)),
          name(std::move(name)),
          flags(flags) {}
};

struct FixtureJoint {
    std::string name;
    std::string parent;
    float rotation[3] = {0, 0, 0};  // radians, as in a file
    float position[3] = {0, 0, 0};
    std::vector<Ms3dKeyframe> rotationKeys;  // times in seconds
    std::vector<Ms3dKeyframe> translationKeys;
    uint8_t flags = 0;
};

struct ModelFixture {
    std::vector<Ms3dVertex> vertices;
    std::vector<Ms3dTriangle> triangles;
    std::vector<FixtureGroup> groups;
    std::vector<Ms3dMaterial> materials;
    std::vector<FixtureJoint> joints;
    float animationFps = 30.0f;
    int32_t totalFrames = 0;

    uint16_t vertex(float x, float y, float z, int8_t boneId) {
        Ms3dVertex v{};
        v.boneId = boneId;
        v.position[0] = x;
        v.position[1] = y;
        v.position[2] = z;
        vertices.push_back(v);
        return static_cast<uint16_t>(vertices.size() - 1);
    }

    // A triangle with one normal and texture coordinate for all corners unless changed after.
    uint16_t triangle(uint16_t a, uint16_t b, uint16_t c, float nx = 0, float ny = 0,
                      float nz = 1) {
        Ms3dTriangle t{};
        const uint16_t corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            t.vertexIndices[k] = corners[k];
            t.vertexNormals[k][0] = nx;
            t.vertexNormals[k][1] = ny;
            t.vertexNormals[k][2] = nz;
            t.s[k] = 0.1f * static_cast<float>(k);
            t.t[k] = 0.25f;
        }
        triangles.push_back(t);
        return static_cast<uint16_t>(triangles.size() - 1);
    }

    void material(uint8_t mode, float transparency = 1.0f) {
        Ms3dMaterial m{};
        m.mode = mode;
        m.transparency = transparency;
        for (int i = 0; i < 4; ++i) m.ambient[i] = 0.1f * static_cast<float>(i + 1);
        materials.push_back(m);
    }

    // Fills an empty model with copies of everything, in arrays the model owns; the total time
    // is worked out from the frames as the reader does.
    void build(Ms3dModel& model) const {
        model.numVertices = static_cast<uint16_t>(vertices.size());
        model.vertices = copy(vertices);
        model.numTriangles = static_cast<uint16_t>(triangles.size());
        model.triangles = copy(triangles);
        model.numGroups = static_cast<uint16_t>(groups.size());
        model.groups = new Ms3dGroup[groups.size()]();
        for (size_t g = 0; g < groups.size(); ++g) {
            Ms3dGroup& group = model.groups[g];
            group.flags = groups[g].flags;
            setName(group.name, groups[g].name);
            group.materialIndex = groups[g].material;
            group.numTriangles = static_cast<uint16_t>(groups[g].triangles.size());
            group.triangleIndices = copy(groups[g].triangles);
        }
        model.numMaterials = static_cast<uint16_t>(materials.size());
        model.materials = copy(materials);
        model.numJoints = static_cast<uint16_t>(joints.size());
        model.joints = new Ms3dJoint[joints.size()]();
        for (size_t j = 0; j < joints.size(); ++j) {
            const FixtureJoint& source = joints[j];
            Ms3dJoint& joint = model.joints[j];
            joint.flags = source.flags;
            setName(joint.name, source.name);
            setName(joint.parentName, source.parent);
            std::memcpy(joint.rotation, source.rotation, sizeof joint.rotation);
            std::memcpy(joint.position, source.position, sizeof joint.position);
            joint.numKeyFramesRot = static_cast<uint16_t>(source.rotationKeys.size());
            joint.numKeyFramesTrans = static_cast<uint16_t>(source.translationKeys.size());
            joint.keyFramesRot = copy(source.rotationKeys);
            joint.keyFramesTrans = copy(source.translationKeys);
        }
        model.animationFps = animationFps;
        model.totalFrames = totalFrames;
        model.totalTime = static_cast<float>(totalFrames * 1000.0 / animationFps);
    }

    // `text` in a name field of the file: zero-filled, cut at the field's size.
    template <size_t N>
    static void setName(char (&field)[N], const std::string& text) {
        std::memset(field, 0, N);
        std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
    }

private:
    template <typename T>
    static T* copy(const std::vector<T>& items) {
        T* out = new T[items.size()]();
        for (size_t i = 0; i < items.size(); ++i) out[i] = items[i];
        return out;
    }
};

inline Ms3dKeyframe key(float seconds, float x, float y, float z) { return {seconds, {x, y, z}}; }

}  // namespace es::test
