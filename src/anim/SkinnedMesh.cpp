#include "anim/SkinnedMesh.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "base/platform.h"

namespace es {
namespace {

constexpr uint32_t kMaxCount = 65535;  // the counts and indices are 16-bit

// A vertex's position and its normal's x, the first four of its floats.
__m128 loadPosition(const MeshVertex& v) { return _mm_loadu_ps(&v.position.x); }

// The box of positions grown one after the other with the comparisons of std::min and std::max
// (a NaN never replaces a bound), started from infinities instead of from the first position:
// the same box unless that position holds a NaN, which then holds its axis, as it would have.
struct PositionBox {
    __m128 lo = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 hi = _mm_set1_ps(-std::numeric_limits<float>::infinity());

    // minps and maxps keep their second operand unless the first is below or above it.
    void grow(__m128 p) {
        lo = _mm_min_ps(p, lo);
        hi = _mm_max_ps(p, hi);
    }
    void finish(SkinnedMesh& mesh) const {
        if (mesh.numVertices == 0) return;
        const __m128 first = loadPosition(mesh.vertices[0]);
        const __m128 nan = _mm_cmpunord_ps(first, first);
        float low[4], high[4];
        _mm_storeu_ps(low, _mm_or_ps(_mm_and_ps(nan, first), _mm_andnot_ps(nan, lo)));
        _mm_storeu_ps(high, _mm_or_ps(_mm_and_ps(nan, first), _mm_andnot_ps(nan, hi)));
        mesh.boundsLo.set(low[0], low[1], low[2]);
        mesh.boundsHi.set(high[0], high[1], high[2]);
    }
};

// The box of the vertices as they are.
void boundVertices(SkinnedMesh& mesh) {
    PositionBox box;
    for (uint32_t i = 0; i < mesh.numVertices; ++i) box.grow(loadPosition(mesh.vertices[i]));
    box.finish(mesh);
}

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
    if (!welded || !ownBindPose.build(vertices, numVertices)) return false;
    bindPose = &ownBindPose;
    boundVertices(*this);
    return true;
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
    const uint32_t allocated = static_cast<uint32_t>(vertices.size());
    if (numVertices >= allocated) {
        const uint32_t capacity = allocated < 8 ? 16 : 2 * allocated;
        MeshVertex* grown = new (std::nothrow) MeshVertex[capacity];
        if (!grown) return -1;
        if (numVertices > 0) std::memcpy(grown, vertices.items, numVertices * sizeof(MeshVertex));
        vertices.adopt(grown, capacity);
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
    bindPose = prototype.bindPose;
    boundVertices(*this);
    for (uint32_t g = 0; g < numGroups; ++g) groups[g] = prototype.groups[g];
    return true;
}

void SkinnedMesh::unskin() {
    if (!bindPose) return;
    bindPose->restore(vertices);
    boundVertices(*this);
}

void SkinnedMesh::skin() {
    if (!bindPose) {
        boundVertices(*this);
        return;
    }
    // Each joint's rotation is widened once, not once per vertex.
    for (uint32_t j = 0; j < numJoints; ++j) {
        const float* e = poses[j].absolute.m;
        Double2* c = poses[j].skinColumns;
        for (int k = 0; k < 3; ++k) {
            for (int r = 0; r < 3; ++r) c[3 * r + k] = Double2{e[4 * k + r], e[4 * k + r]};
        }
    }
    const BindVertex* const source = bindPose->vertices;
    MeshVertex* const out = vertices;
    PositionBox box;
    for (uint32_t r = 0; r < bindPose->runs.size(); ++r) {
        const JointRun& run = bindPose->runs[r];
        const uint32_t end = run.first + run.count;
        if (run.joint < 0 || run.joint >= numJoints) {
            for (uint32_t i = run.first; i < end; ++i) box.grow(loadPosition(out[i]));
            continue;
        }
        const JointPose& pose = poses[run.joint];
        const Double2 c0 = pose.skinColumns[0], c1 = pose.skinColumns[1], c2 = pose.skinColumns[2];
        const Double2 c3 = pose.skinColumns[3], c4 = pose.skinColumns[4], c5 = pose.skinColumns[5];
        const Double2 c6 = pose.skinColumns[6], c7 = pose.skinColumns[7], c8 = pose.skinColumns[8];
        const float* t = pose.absolute.m + 12;
        // The last lane carries the normal's x: adding -0 leaves every float as it is.
        const __m128 move = _mm_setr_ps(t[0], t[1], t[2], -0.0f);
        for (uint32_t i = run.first; i < end; ++i) {
            // The same arithmetic as rotateVector then translateVector, position and normal side
            // by side: rounded to float, then the float translation added.
            const BindVertex& b = source[i];
            const Double2 rx = c0 * b.x + c1 * b.y + c2 * b.z;
            const Double2 ry = c3 * b.x + c4 * b.y + c5 * b.z;
            const Double2 rz = c6 * b.x + c7 * b.y + c8 * b.z;
            const __m128 fx = _mm_cvtpd_ps(rx);         // px nx
            const __m128 fy = _mm_cvtpd_ps(ry);         // py ny
            const __m128 fz = _mm_cvtpd_ps(rz);         // pz nz
            const __m128 xy = _mm_unpacklo_ps(fx, fy);  // px py nx ny
            const __m128 zx = _mm_unpacklo_ps(fz, fx);  // pz px nz nx
            const __m128 position =
                _mm_add_ps(_mm_shuffle_ps(xy, zx, _MM_SHUFFLE(3, 0, 1, 0)), move);
            MeshVertex& v = out[i];
            _mm_storeu_ps(&v.position.x, position);
            _mm_storeh_pi(reinterpret_cast<__m64*>(&v.normal.y), _mm_unpacklo_ps(fy, fz));
            box.grow(position);
        }
    }
    box.finish(*this);
}

bool SkinnedMesh::boundsFromJoints(Vec3& lo, Vec3& hi) const {
    if (!bindPose || !bindPose->bounded) return false;
    JointBounds box = bindPose->unbound;
    for (uint32_t j = 0; j < bindPose->jointBounds.size(); ++j) {
        const JointBounds& bind = bindPose->jointBounds[j];
        if (!bind.used) continue;
        if (j >= numJoints) {
            box.add(bind.lo, bind.hi);  // never moved
            continue;
        }
        // Each coordinate of a skinned position is a sum of products rounded as skin() rounds
        // it, and rounding never reverses an order: the bind corner that gives each product its
        // largest value gives the largest coordinate, and likewise for the smallest.
        const float* e = poses[j].absolute.m;
        float low[3], high[3];
        for (int r = 0; r < 3; ++r) {
            const double ex = e[r], ey = e[4 + r], ez = e[8 + r];
            const double x0 = ex >= 0.0 ? bind.lo.x : bind.hi.x;
            const double y0 = ey >= 0.0 ? bind.lo.y : bind.hi.y;
            const double z0 = ez >= 0.0 ? bind.lo.z : bind.hi.z;
            const double x1 = ex >= 0.0 ? bind.hi.x : bind.lo.x;
            const double y1 = ey >= 0.0 ? bind.hi.y : bind.lo.y;
            const double z1 = ez >= 0.0 ? bind.hi.z : bind.lo.z;
            low[r] = static_cast<float>(ex * x0 + ey * y0 + ez * z0) + e[12 + r];
            high[r] = static_cast<float>(ex * x1 + ey * y1 + ez * z1) + e[12 + r];
            if (!std::isfinite(low[r]) || !std::isfinite(high[r])) return false;
        }
        box.add({low[0], low[1], low[2]}, {high[0], high[1], high[2]});
    }
    if (!box.used) return false;
    lo = box.lo;
    hi = box.hi;
    return true;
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
    bindPose = nullptr;
    ownBindPose.release();
    weld.release();
    skeleton = nullptr;
}

}  // namespace es
