#include "packwriter/Ms3dWriter.h"

#include "assets/Ms3dModel.h"
#include "packwriter/ByteWriter.h"
#include "packwriter/FileBytes.h"

namespace es {

namespace {

constexpr char kIdentifier[10] = {'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};
constexpr int32_t kVersion = 4;

// Every section with a non-zero count must have its array, down to groups' indices and joints'
// keys.
bool complete(const Ms3dModel& m) {
    if ((m.numVertices && !m.vertices) || (m.numTriangles && !m.triangles) ||
        (m.numGroups && !m.groups) || (m.numMaterials && !m.materials) ||
        (m.numJoints && !m.joints))
        return false;
    for (uint16_t i = 0; i < m.numGroups; ++i)
        if (m.groups[i].numTriangles && !m.groups[i].triangleIndices) return false;
    for (uint16_t i = 0; i < m.numJoints; ++i) {
        const Ms3dJoint& j = m.joints[i];
        if ((j.numKeyFramesRot && !j.keyFramesRot) || (j.numKeyFramesTrans && !j.keyFramesTrans))
            return false;
    }
    return true;
}

void putKeyframes(ByteWriter& w, const Ms3dKeyframe* keys, uint16_t count) {
    for (uint16_t k = 0; k < count; ++k) {
        w.f32(keys[k].time);
        w.f32s(keys[k].value, 3);
    }
}

void put(ByteWriter& w, const Ms3dVertex& v) {
    w.u8(v.flags);
    w.f32s(v.position, 3);
    w.i8(v.boneId);
    w.u8(v.referenceCount);
}

void put(ByteWriter& w, const Ms3dTriangle& t) {
    w.u16(t.flags);
    for (uint16_t index : t.vertexIndices) w.u16(index);
    for (const float* normal : t.vertexNormals) w.f32s(normal, 3);
    w.f32s(t.s, 3);
    w.f32s(t.t, 3);
    w.u8(t.smoothingGroup);
    w.u8(t.groupIndex);
}

void put(ByteWriter& w, const Ms3dGroup& g) {
    w.u8(g.flags);
    w.bytes(g.name, sizeof g.name);
    w.u16(g.numTriangles);
    for (uint16_t k = 0; k < g.numTriangles; ++k) w.u16(g.triangleIndices[k]);
    w.i8(g.materialIndex);
}

void put(ByteWriter& w, const Ms3dMaterial& m) {
    w.bytes(m.name, sizeof m.name);
    w.f32s(m.ambient, 4);
    w.f32s(m.diffuse, 4);
    w.f32s(m.specular, 4);
    w.f32s(m.emissive, 4);
    w.f32(m.shininess);
    w.f32(m.transparency);
    w.u8(m.mode);
    w.bytes(m.texture, sizeof m.texture);
    w.bytes(m.alphamap, sizeof m.alphamap);
}

void put(ByteWriter& w, const Ms3dJoint& j) {
    w.u8(j.flags);
    w.bytes(j.name, sizeof j.name);
    w.bytes(j.parentName, sizeof j.parentName);
    w.f32s(j.rotation, 3);
    w.f32s(j.position, 3);
    w.u16(j.numKeyFramesRot);
    w.u16(j.numKeyFramesTrans);
    putKeyframes(w, j.keyFramesRot, j.numKeyFramesRot);
    putKeyframes(w, j.keyFramesTrans, j.numKeyFramesTrans);
}

// A section: its count, then each record.
template <typename Record>
void putSection(ByteWriter& w, const Record* records, uint16_t count) {
    w.u16(count);
    for (uint16_t i = 0; i < count; ++i) put(w, records[i]);
}

}  // namespace

bool writeMs3d(const Ms3dModel& model, std::vector<unsigned char>& out) {
    out.clear();
    if (!complete(model)) return false;
    ByteWriter w{out};
    w.bytes(kIdentifier, sizeof kIdentifier);
    w.i32(kVersion);

    putSection(w, model.vertices, model.numVertices);
    putSection(w, model.triangles, model.numTriangles);
    putSection(w, model.groups, model.numGroups);
    putSection(w, model.materials, model.numMaterials);

    w.f32(model.animationFps);
    w.f32(0.0f);  // current time: editor state, not part of the model
    w.i32(model.totalFrames);

    putSection(w, model.joints, model.numJoints);
    return true;
}

bool writeMs3dFile(const std::string& path, const Ms3dModel& model) {
    std::vector<unsigned char> bytes;
    return writeMs3d(model, bytes) && writeFileBytes(path, bytes);
}

}  // namespace es
