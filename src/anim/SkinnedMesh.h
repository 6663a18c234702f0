// A welded, indexed mesh animated by a shared Skeleton: one prototype is built from the model,
// every dragon copies it and owns its arrays, joint poses and playback clock; the bind pose stays
// the prototype's, read by all. Each vertex follows one joint with full weight.
#pragma once

#include <cstdint>

#include "anim/BindPose.h"
#include "anim/JointPose.h"
#include "anim/MeshGroup.h"
#include "anim/MeshMaterial.h"
#include "anim/MeshVertex.h"
#include "anim/Skeleton.h"
#include "anim/VertexWeld.h"
#include "base/math/Vec3.h"
#include "assets/Ms3dModel.h"
#include "base/OwnedArray.h"

namespace es {

struct SkinnedMesh {
    const Skeleton* skeleton = nullptr;  // shared, not owned
    uint16_t numJoints = 0;
    OwnedArray<JointPose> poses;
    uint16_t numMaterials = 0;
    OwnedArray<MeshMaterial> materials;
    uint16_t numGroups = 0;
    OwnedArray<MeshGroup> groups;
    uint16_t numTriangles = 0;
    OwnedArray<uint16_t> indices;  // 3 * numTriangles, group after group
    uint16_t numVertices = 0;
    OwnedArray<MeshVertex> vertices;  // skinned in place before they are drawn

    // Playback on the model's timeline (milliseconds); a clip never loops.
    float animTime = 0.0f;
    float timeScale = 1000.0f;  // milliseconds of timeline per second of frame time
    float clipStart = 0.0f;
    float clipEnd = 0.0f;
    bool blending = false;  // a cross-fade into the current clip is running
    float blendFactor = 0.0f;
    float blendRate = 4.0f;  // cross-fade progress per second

    // The box of the vertices' positions as the last skin, unskin or copy left them, grown in
    // vertex order from the first (a NaN there holds its axis); meaningless without vertices.
    Vec3 boundsLo;
    Vec3 boundsHi;

    VertexWeld weld;       // only while the prototype is built
    BindPose ownBindPose;  // built by buildPrototype; empty in a copy
    // The bind pose skinning starts from: the prototype's own, shared by its copies, so the
    // prototype must outlive them. Null for a mesh only filled by addVertex.
    const BindPose* bindPose = nullptr;

    SkinnedMesh() = default;
    SkinnedMesh(const SkinnedMesh&) = delete;
    SkinnedMesh& operator=(const SkinnedMesh&) = delete;
    ~SkinnedMesh() { release(); }

    // Builds the prototype from the skeleton and the prepared model, welding equal triangle
    // corners; every material draws with `texture`. Fails when an allocation fails ("Unable to
    // allocate memory!" is shown for the material and group arrays) or when the model has more
    // than 65535 triangles in its groups or more than 65535 distinct vertices, which the 16-bit
    // counts and indices cannot hold. What was built is left for release.
    bool buildPrototype(const Skeleton& skeleton, const Ms3dModel& model, uint32_t texture);
    // Index of the first vertex equal to this one (all eight floats and the joint), else of a new
    // vertex appended to the array; -1 when the array is full (65535) or cannot grow.
    int32_t addVertex(Vec3 position, Vec3 normal, float s, float t, int8_t boneId);
    // Gives this mesh its own copy of the prototype's arrays and fresh poses, and shares its bind
    // pose. False when an allocation fails ("Unable to allocate memory!" for the material and
    // group arrays).
    bool copyFromPrototype(const SkinnedMesh& prototype);

    // Per frame, in this order: advance, composeJointMatrices, then skin before drawing.
    // Vertices back from model space to their joints' bind spaces: exactly the bind pose again.
    // A mesh that was only filled by addVertex has no bind pose and is left as it is. Skinning
    // starts from the bind pose by itself, so a frame does not need this first.
    void unskin();
    // Plays frames firstFrame..lastFrame of the timeline; with crossFade the pose first blends
    // from where it is to the clip's first keys.
    void startClip(double firstFrame, double lastFrame, double timeScale, bool crossFade);
    // Moves the cross-fade or the clock by dt seconds and samples every joint's tracks.
    void advance(double dt);
    // Rebuilds every joint's relative and model-space matrices from the sampled pose.
    void composeJointMatrices();
    // Vertices from their joints' bind spaces to model space with the current matrices, from the
    // bind pose, and their box. Vertices without a joint keep what they hold, and so does a mesh
    // without a bind pose (it has no joints either).
    void skin();
    // A box that holds every vertex where skin() would put it with the current matrices, from
    // each joint's bind-space bounds, without skinning: a test that rejects this box rejects the
    // skinned one. False when there is none (no bind pose, or a position or matrix that is not
    // finite).
    bool boundsFromJoints(Vec3& lo, Vec3& hi) const;
    // The owner's completion test: the clip has run out.
    bool clipFinished() const { return animTime >= clipEnd; }

    // Draws one group from client vertex arrays that the caller has pointed at `vertices`
    // (stride 36: position at 0, normal at 12, texture coordinates at 24); binds the group's
    // texture. An index outside 0..numGroups-1 draws nothing.
    void drawGroup(int32_t group) const;

    // Frees every owned array, deleting the materials' texture names; safe to call again.
    void release();
};

}  // namespace es
