#include "anim/SkinnedMesh.h"

#include <cstring>
#include <new>

#include "base/platform.h"

namespace es {
namespace {

constexpr uint32_t kMaxCount = 65535;  // the counts and indices are 16-bit

template <typename T>
T* copyArray(const T* source, uint32_t count) {
    T* copy = new (std::nothrow) T[count];
    if (copy && count > 0) std::memcpy(static_cast<void*>(copy), source, count * sizeof(T));
    return copy;
}

// Fresh poses that take their hierarchy from the skeleton; playback starts finished at time 0.
bool startFresh(SkinnedMesh& mesh, const Skeleton* skeleton, uint16_t numJoints) {
    mesh.skeleton = skeleton;
    mesh.numJoints = numJoints;
    mesh.poses = new (std::nothrow) JointPose[numJoints];
    if (!mesh.poses) return false;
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
    mesh.materials = new (std::nothrow) MeshMaterial[numMaterials];
    mesh.groups = new (std::nothrow) MeshGroup[numGroups];
    if (mesh.materials && mesh.groups) return true;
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
    indices = new (std::nothrow) uint16_t[3 * triangles];
    if (!indices) return false;

    const bool welded = weldGroups(*this, model);
    weld.release();
    if (!welded) return false;
    bindVertices = copyArray(vertices, numVertices);
    return bindVertices != nullptr;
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
        if (numVertices > 0) std::memcpy(grown, vertices, numVertices * sizeof(MeshVertex));
        delete[] vertices;
        vertices = grown;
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
    indices = copyArray(prototype.indices, 3u * numTriangles);
    if (!indices) return false;
    numVertices = prototype.numVertices;
    vertices = copyArray(prototype.vertices, numVertices);
    if (!vertices) return false;
    vertexCapacity = numVertices;
    bindVertices = copyArray(prototype.bindVertices ? prototype.bindVertices : prototype.vertices,
                             numVertices);
    if (!bindVertices) return false;
    for (uint32_t g = 0; g < numGroups; ++g) groups[g] = prototype.groups[g];
    return true;
}

void SkinnedMesh::unskin() {
    if (bindVertices && numVertices > 0) {
        std::memcpy(vertices, bindVertices, numVertices * sizeof(MeshVertex));
    }
}

void SkinnedMesh::skin() {
    // From the bind copy when there is one, so nothing has to be copied back first; the same
    // arithmetic as rotateVector then translateVector, written out for the hot loop.
    const MeshVertex* source = bindVertices ? bindVertices : vertices;
    for (uint32_t i = 0; i < numVertices; ++i) {
        const MeshVertex& from = source[i];
        if (from.boneId < 0 || from.boneId >= numJoints) continue;
        const float* e = poses[from.boneId].absolute.m;
        const double px = from.position.x, py = from.position.y, pz = from.position.z;
        const double nx = from.normal.x, ny = from.normal.y, nz = from.normal.z;
        MeshVertex& v = vertices[i];
        v.position.x = static_cast<float>(e[0] * px + e[4] * py + e[8] * pz) + e[12];
        v.position.y = static_cast<float>(e[1] * px + e[5] * py + e[9] * pz) + e[13];
        v.position.z = static_cast<float>(e[2] * px + e[6] * py + e[10] * pz) + e[14];
        v.normal.x = static_cast<float>(e[0] * nx + e[4] * ny + e[8] * nz);
        v.normal.y = static_cast<float>(e[1] * nx + e[5] * ny + e[9] * nz);
        v.normal.z = static_cast<float>(e[2] * nx + e[6] * ny + e[10] * nz);
    }
}

void SkinnedMesh::release() {
    delete[] poses;
    poses = nullptr;
    numJoints = 0;
    if (materials) {
        for (uint32_t m = 0; m < numMaterials; ++m) materials[m].release();
    }
    delete[] materials;
    materials = nullptr;
    numMaterials = 0;
    delete[] groups;
    groups = nullptr;
    numGroups = 0;
    delete[] indices;
    indices = nullptr;
    numTriangles = 0;
    delete[] vertices;
    vertices = nullptr;
    numVertices = 0;
    vertexCapacity = 0;
    delete[] bindVertices;
    bindVertices = nullptr;
    weld.release();
    skeleton = nullptr;
}

}  // namespace es
