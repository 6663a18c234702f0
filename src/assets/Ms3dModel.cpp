#include "assets/Ms3dModel.h"

#include <cstring>
#include <new>
#include <utility>

#include "assets/LittleEndian.h"
#include "base/platform.h"

namespace es {

namespace {

constexpr uint32_t kVertexSize = 15;
constexpr uint32_t kTriangleSize = 70;
constexpr uint32_t kMaterialSize = 361;
constexpr uint32_t kJointHeaderSize = 93;
constexpr uint32_t kKeyframeSize = 16;

// Reads a whole record; the stream's sticky failure state carries any short read forward.
bool readBytes(std::istream& stream, unsigned char* bytes, uint32_t count) {
    return static_cast<bool>(stream.read(reinterpret_cast<char*>(bytes), count));
}

bool readCount(std::istream& stream, uint16_t& count) {
    unsigned char bytes[2];
    if (!readBytes(stream, bytes, 2)) {
        return false;
    }
    count = readU16(bytes);
    return true;
}

void readFloats(const unsigned char* p, float* out, int n) {
    for (int i = 0; i < n; ++i) {
        out[i] = readF32(p + 4 * i);
    }
}

// Every field is filled from the file; only the owned pointers start null, so that a release
// after a cut-short read frees exactly what was allocated.
template <typename T>
T* allocate(uint16_t count) {
    return new (std::nothrow) T[count];
}

bool readKeyframes(std::istream& stream, uint16_t count, Ms3dKeyframe*& keys) {
    keys = allocate<Ms3dKeyframe>(count);
    if (!keys) {
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        unsigned char bytes[kKeyframeSize];
        if (!readBytes(stream, bytes, kKeyframeSize)) {
            return false;
        }
        keys[i].time = readF32(bytes);
        readFloats(bytes + 4, keys[i].value, 3);
    }
    return true;
}

template <typename T>
void freeSection(T*& records, uint16_t& count) {
    delete[] records;
    records = nullptr;
    count = 0;
}

// The magic and a version this reader knows (3 or 4).
bool readHeader(std::istream& stream) {
    unsigned char header[14];
    if (!readBytes(stream, header, sizeof header) || std::memcmp(header, "MS3D000000", 10) != 0) {
        return false;
    }
    const int32_t version = readI32(header + 10);
    return version == 3 || version == 4;
}

// One section: its count, then that many records, each read by readOne. The count is kept as soon
// as the array exists, so that release frees what a cut-short section allocated.
template <typename T, typename ReadOne>
bool readSection(std::istream& stream, T*& records, uint16_t& number, ReadOne readOne) {
    uint16_t count = 0;
    if (!readCount(stream, count) || !(records = allocate<T>(count))) {
        return false;
    }
    number = count;
    for (uint16_t i = 0; i < count; ++i) {
        if (!readOne(stream, records[i])) {
            return false;
        }
    }
    return true;
}

bool readVertex(std::istream& stream, Ms3dVertex& v) {
    unsigned char bytes[kVertexSize];
    if (!readBytes(stream, bytes, kVertexSize)) {
        return false;
    }
    v.flags = bytes[0];
    readFloats(bytes + 1, v.position, 3);
    v.boneId = static_cast<int8_t>(bytes[13]);
    v.referenceCount = bytes[14];
    return true;
}

bool readTriangle(std::istream& stream, Ms3dTriangle& t, uint16_t vertexCount) {
    unsigned char bytes[kTriangleSize];
    if (!readBytes(stream, bytes, kTriangleSize)) {
        return false;
    }
    t.flags = readU16(bytes);
    for (int k = 0; k < 3; ++k) {
        t.vertexIndices[k] = readU16(bytes + 2 + 2 * k);
        // Drawing and skinning index the vertices with these: refuse what lies outside.
        if (t.vertexIndices[k] >= vertexCount) {
            return false;
        }
        readFloats(bytes + 8 + 12 * k, t.vertexNormals[k], 3);
    }
    readFloats(bytes + 44, t.s, 3);
    readFloats(bytes + 56, t.t, 3);
    t.smoothingGroup = bytes[68];
    t.groupIndex = bytes[69];
    return true;
}

bool readGroup(std::istream& stream, Ms3dGroup& g, uint16_t triangleCount) {
    unsigned char bytes[35];
    if (!readBytes(stream, bytes, sizeof bytes)) {
        return false;
    }
    g.flags = bytes[0];
    std::memcpy(g.name, bytes + 1, sizeof g.name);
    const uint16_t indexCount = readU16(bytes + 33);
    if (!(g.triangleIndices = allocate<uint16_t>(indexCount))) {
        return false;
    }
    g.numTriangles = indexCount;
    for (uint16_t k = 0; k < indexCount; ++k) {
        if (!readCount(stream, g.triangleIndices[k]) || g.triangleIndices[k] >= triangleCount) {
            return false;
        }
    }
    unsigned char material;
    if (!readBytes(stream, &material, 1)) {
        return false;
    }
    g.materialIndex = static_cast<int8_t>(material);
    return true;
}

bool readMaterial(std::istream& stream, Ms3dMaterial& m) {
    unsigned char bytes[kMaterialSize];
    if (!readBytes(stream, bytes, kMaterialSize)) {
        return false;
    }
    std::memcpy(m.name, bytes, sizeof m.name);
    readFloats(bytes + 32, m.ambient, 4);
    readFloats(bytes + 48, m.diffuse, 4);
    readFloats(bytes + 64, m.specular, 4);
    readFloats(bytes + 80, m.emissive, 4);
    m.shininess = readF32(bytes + 96);
    m.transparency = readF32(bytes + 100);
    m.mode = bytes[104];
    std::memcpy(m.texture, bytes + 105, sizeof m.texture);
    std::memcpy(m.alphamap, bytes + 233, sizeof m.alphamap);
    return true;
}

// The frame rate and frame count, and the total time they make in milliseconds.
bool readAnimation(std::istream& stream, Ms3dModel& model) {
    unsigned char animation[12];
    if (!readBytes(stream, animation, sizeof animation)) {
        return false;
    }
    model.animationFps = readF32(animation);
    model.totalFrames = readI32(animation + 8);
    model.totalTime = static_cast<float>(model.totalFrames * 1000.0 / model.animationFps);
    return true;
}

bool readJoint(std::istream& stream, Ms3dJoint& j) {
    unsigned char bytes[kJointHeaderSize];
    if (!readBytes(stream, bytes, kJointHeaderSize)) {
        return false;
    }
    j.flags = bytes[0];
    std::memcpy(j.name, bytes + 1, sizeof j.name);
    std::memcpy(j.parentName, bytes + 33, sizeof j.parentName);
    readFloats(bytes + 65, j.rotation, 3);
    readFloats(bytes + 77, j.position, 3);
    const uint16_t rotationCount = readU16(bytes + 89);
    const uint16_t translationCount = readU16(bytes + 91);
    if (!readKeyframes(stream, rotationCount, j.keyFramesRot)) {
        return false;
    }
    j.numKeyFramesRot = rotationCount;
    if (!readKeyframes(stream, translationCount, j.keyFramesTrans)) {
        return false;
    }
    j.numKeyFramesTrans = translationCount;
    return true;
}

}  // namespace

bool Ms3dModel::read(std::istream& stream) {
    release();
    if (!readBody(stream)) {
        // Nothing half-read survives: every count is zero with its array.
        release();
        showError("Not a valid MS3D file!");
        return false;
    }
    return true;
}

// The sections in file order; a triangle's corners and a group's triangles are checked against
// the sections read before them.
bool Ms3dModel::readBody(std::istream& stream) {
    return readHeader(stream) && readSection(stream, vertices, numVertices, readVertex) &&
           readSection(stream, triangles, numTriangles,
                       [this](std::istream& s, Ms3dTriangle& t) {
                           return readTriangle(s, t, numVertices);
                       }) &&
           readSection(
               stream, groups, numGroups,
               [this](std::istream& s, Ms3dGroup& g) { return readGroup(s, g, numTriangles); }) &&
           readSection(stream, materials, numMaterials, readMaterial) &&
           readAnimation(stream, *this) && readSection(stream, joints, numJoints, readJoint);
}

void Ms3dModel::adopt(Ms3dModel& other) {
    release();
    numVertices = std::exchange(other.numVertices, 0);
    vertices = std::exchange(other.vertices, nullptr);
    numTriangles = std::exchange(other.numTriangles, 0);
    triangles = std::exchange(other.triangles, nullptr);
    numGroups = std::exchange(other.numGroups, 0);
    groups = std::exchange(other.groups, nullptr);
    numMaterials = std::exchange(other.numMaterials, 0);
    materials = std::exchange(other.materials, nullptr);
    numJoints = std::exchange(other.numJoints, 0);
    joints = std::exchange(other.joints, nullptr);
    jointStates = std::exchange(other.jointStates, nullptr);
    totalFrames = std::exchange(other.totalFrames, 0);
    animationFps = std::exchange(other.animationFps, 0.0f);
    totalTime = std::exchange(other.totalTime, 0.0f);
}

void Ms3dModel::release() {
    freeSection(vertices, numVertices);
    freeSection(triangles, numTriangles);
    for (uint16_t i = 0; groups && i < numGroups; ++i) {
        delete[] groups[i].triangleIndices;
    }
    freeSection(groups, numGroups);
    freeSection(materials, numMaterials);
    for (uint16_t i = 0; joints && i < numJoints; ++i) {
        delete[] joints[i].keyFramesRot;
        delete[] joints[i].keyFramesTrans;
    }
    freeSection(joints, numJoints);
    delete[] jointStates;
    jointStates = nullptr;
}

}  // namespace es
