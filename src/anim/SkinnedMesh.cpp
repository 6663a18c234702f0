#include "anim/SkinnedMesh.h"

#include <cstring>
#include <new>

#include "base/platform.h"

namespace es {
namespace {

constexpr uint32_t kMaxCount = 65535;  // the counts and indices are 16-bit

template <typename T>
bool copyArray(OwnedArray<T>& copy, const T* source, uint32_t count) {
    if (!copy.allocate(count)) return false;
    if (count > 0) std::memcpy(static_cast<void*>(copy.items), source, count * sizeof(T));
    return true;
}

// Fresh poses that take their hierarchy from the skeleton; playback starts finished at time 0.
bool startFresh(SkinnedMesh& mesh, const Skeleton* skeleton, uint16_t numJoints) {
    mesh.skeleton = skeleton;
    mesh.numJoints = numJoints;
    if (!mesh.poses.allocate(numJoints)) return false;
    for (uint32_t i = 0; i < numJoints; ++i) {
        mesh.poses[i].parent = skeleton->joints[i].parent;
        mesh.poses[i].flags = skeleton->joints[i].flags;
    }
    mesh.animTime = mesh.clipStart = mesh.clipEnd = 0.0f;
    mesh.timeScale = 1000.0f;
    return true;
}

bool allocateDrawRecords(SkinnedMesh& mesh, uint16_t numMaterials, uint16_t numGroups) {
    mesh.numMaterials = numMaterials;
    mesh.numGroups = numGroups;
    if (mesh.materials.allocate(numMaterials) && mesh.groups.allocate(numGroups)) return true;
    showError("Unable to allocate memory!");
    return false;
}

// Welds every triangle corner of every group into the vertex and index arrays.
bool weldGroups(SkinnedMesh& mesh, const Ms3dModel& model) {
    uint32_t c = 0;
    for (uint32_t g = 0; g < model.numGroups; ++g) {
        const Ms3dGroup& source = model.groups[g];
        MeshGroup& group = mesh.groups[g];
        group.material = source.materialIndex;
        group.numTriangles = source.numTriangles;
        group.firstIndex = c;
        for (uint32_t i = 0; i < source.numTriangles; ++i) {
            const Ms3dTriangle& triangle = model.triangles[source.triangleIndices[i]];
            for (int k = 0; k < 3; ++k) {
                const Ms3dVertex& vertex = model.vertices[triangle.vertexIndices[k]];
                const int32_t index =
                    mesh.addVertex(toVec3(vertex.position), toVec3(triangle.vertexNormals[k]),
                                   triangle.s[k], 1.0f - triangle.t[k], vertex.boneId);
                if (index < 0) return false;
                mesh.indices[c++] = static_cast<uint16_t>(index);
            }
        }
    }
    return true;
}

}  // namespace

bool SkinnedMesh::buildPrototype(const Skeleton& skel, const Ms3dModel& model, uint32_t texture) {
    release();
    if (!startFresh(*this, &skel, static_cast<uint16_t>(skel.numJoints))) return false;
    if (!allocateDrawRecords(*this, model.numMaterials, model.numGroups)) return false;
    for (uint32_t m = 0; m < numMaterials; ++m) {
        const Ms3dMaterial& source = model.materials[m];
        MeshMaterial& material = materials[m];
        material.mode = source.mode;
        material.transparency = source.transparency;
        for (int i = 0; i < 3; ++i) material.ambient[i] = source.ambient[i];
        material.textureId = texture;
    }

    uint32_t triangles = 0;
    for (uint32_t g = 0; g < model.numGroups; ++g) triangles += model.groups[g].numTriangles;
    if (triangles > kMaxCount) return false;
    numTriangles = static_cast<uint16_t>(triangles);
    if (!indices.allocate(3 * triangles)) return false;

    const bool welded = weldGroups(*this, model);
    weld.release();
    if (!welded) return false;
    return copyArray(bindVertices, vertices.items, numVertices);
}

int32_t SkinnedMesh::addVertex(Vec3 position, Vec3 normal, float s, float t, int8_t boneId) {
    MeshVertex vertex;
    vertex.position = position;
    vertex.normal = normal;
    vertex.s = s;
    vertex.t = t;
    vertex.boneId = boneId;
    if (!weld.update(vertices, numVertices)) return -1;
    const int32_t found = weld.find(vertices, vertex);
    if (found >= 0) return found;
    if (numVertices >= kMaxCount) return -1;
    if (numVertices >= vertexCapacity) {
        const uint32_t capacity = vertexCapacity < 8 ? 16 : 2 * vertexCapacity;
        MeshVertex* grown = new (std::nothrow) MeshVertex[capacity];
        if (!grown) return -1;
        if (numVertices > 0) std::memcpy(grown, vertices.items, numVertices * sizeof(MeshVertex));
        vertices.adopt(grown);
        vertexCapacity = capacity;
    }
    vertices[numVertices] = vertex;
    return numVertices++;
}

bool SkinnedMesh::copyFromPrototype(const SkinnedMesh& prototype) {
    release();
    if (!startFresh(*this, prototype.skeleton, prototype.numJoints)) return false;
    if (!allocateDrawRecords(*this, prototype.numMaterials, prototype.numGroups)) return false;
    for (uint32_t m = 0; m < numMaterials; ++m) materials[m] = prototype.materials[m];

    numTriangles = prototype.numTriangles;
    if (!copyArray(indices, prototype.indices.items, 3u * numTriangles)) return false;
    numVertices = prototype.numVertices;
    if (!copyArray(vertices, prototype.vertices.items, numVertices)) return false;
    vertexCapacity = numVertices;
    const MeshVertex* bind = prototype.bindVertices ? prototype.bindVertices : prototype.vertices;
    if (!copyArray(bindVertices, bind, numVertices)) return false;
    for (uint32_t g = 0; g < numGroups; ++g) groups[g] = prototype.groups[g];
    return true;
}

void SkinnedMesh::unskin() {
    if (bindVertices && numVertices > 0) {
        std::memcpy(vertices, bindVertices, numVertices * sizeof(MeshVertex));
    }
}

void SkinnedMesh::skin() {
    // Each joint's rotation is widened once, not once per vertex.
    for (uint32_t j = 0; j < numJoints; ++j) {
        const float* e = poses[j].absolute.m;
        Double2* c = poses[j].skinColumns;
        for (int k = 0; k < 3; ++k) {
            for (int r = 0; r < 3; ++r) c[3 * r + k] = Double2{e[4 * k + r], e[4 * k + r]};
        }
    }
    // From the bind copy when there is one, so nothing has to be copied back first. The same
    // arithmetic as rotateVector then translateVector, position and normal side by side.
    const MeshVertex* source = bindVertices ? bindVertices : vertices;
    MeshVertex* const out = vertices;
    const JointPose* const joints = poses;
    const int32_t jointCount = numJoints;
    const uint32_t count = numVertices;
    for (uint32_t i = 0; i < count; ++i) {
        const MeshVertex& from = source[i];
        if (from.boneId < 0 || from.boneId >= jointCount) continue;
        const JointPose& pose = joints[from.boneId];
        const Double2* c = pose.skinColumns;
        const Double2 x = {from.position.x, from.normal.x};
        const Double2 y = {from.position.y, from.normal.y};
        const Double2 z = {from.position.z, from.normal.z};
        const Double2 rx = c[0] * x + c[1] * y + c[2] * z;
        const Double2 ry = c[3] * x + c[4] * y + c[5] * z;
        const Double2 rz = c[6] * x + c[7] * y + c[8] * z;
        const float* t = pose.absolute.m + 12;
        MeshVertex& v = out[i];
        v.position.x = static_cast<float>(rx[0]) + t[0];
        v.position.y = static_cast<float>(ry[0]) + t[1];
        v.position.z = static_cast<float>(rz[0]) + t[2];
        v.normal.x = static_cast<float>(rx[1]);
        v.normal.y = static_cast<float>(ry[1]);
        v.normal.z = static_cast<float>(rz[1]);
    }
}

void SkinnedMesh::release() {
    poses.release();
    numJoints = 0;
    if (materials) {
        for (uint32_t m = 0; m < numMaterials; ++m) materials[m].release();
    }
    materials.release();
    numMaterials = 0;
    groups.release();
    numGroups = 0;
    indices.release();
    numTriangles = 0;
    vertices.release();
    numVertices = 0;
    vertexCapacity = 0;
    bindVertices.release();
    weld.release();
    skeleton = nullptr;
}

}  // namespace es
