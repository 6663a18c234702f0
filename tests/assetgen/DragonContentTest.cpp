// The dragon pack as the saver needs it: joints, the mouth joint, looping clips without jumps,
// one joint per vertex, a welded mesh that fits 16-bit indices, one skin per texture entry.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "anim/Skeleton.h"
#include "anim/SkinnedMesh.h"
#include "base/math/Matrix4.h"
#include "assetgen/PackFixture.h"
#include "world/BehaviourState.h"
#include "world/DragonClip.h"

namespace es::test {
namespace {

Vec3 v3(float x, float y, float z) {
    Vec3 v;
    v.set(x, y, z);
    return v;
}

double quaternionAngle(const Quaternion& a, const Quaternion& b) {
    double dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0 * std::acos(std::min(1.0, dot));
}

class DragonPack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pack = new ShippedPack;
        loaded = loadShippedPack("d.kvr", *platform(), *pack);
        if (!loaded) return;
        // As the world prepares it.
        pack->model.scale(0.25f);
        pack->model.prepareSkeleton();
        skeleton = new Skeleton;
        mesh = new SkinnedMesh;
        built = skeleton->build(pack->model) && mesh->buildPrototype(*skeleton, pack->model, 0);
    }
    static void TearDownTestSuite() {
        delete mesh;
        delete skeleton;
        delete pack;
    }
    static RecordingPlatform* platform() {
        static RecordingPlatform recording;
        return &recording;
    }
    void SetUp() override { ASSERT_TRUE(loaded && built) << "d.kvr in " << shippedData(); }

    // Plays `clip` up to `frame` and composes the joint matrices.
    static void poseAt(int32_t clip, int32_t frame) {
        const DragonClip& c = dragonClips[clip];
        mesh->startClip(c.firstFrame, c.lastFrame, 1000.0, false);
        mesh->advance(static_cast<double>(frame - c.firstFrame) / skeleton->animationFps);
        mesh->composeJointMatrices();
    }

    static ShippedPack* pack;
    static Skeleton* skeleton;
    static SkinnedMesh* mesh;
    static bool loaded;
    static bool built;
};

ShippedPack* DragonPack::pack = nullptr;
Skeleton* DragonPack::skeleton = nullptr;
SkinnedMesh* DragonPack::mesh = nullptr;
bool DragonPack::loaded = false;
bool DragonPack::built = false;

TEST_F(DragonPack, JointsAreEnoughUniquelyNamedAndParentsComeFirst) {
    const Ms3dModel& model = pack->model;
    ASSERT_GE(model.numJoints, 26);
    std::set<std::string> names;
    for (int32_t j = 0; j < model.numJoints; ++j) {
        EXPECT_TRUE(names.insert(model.joints[j].name).second)
            << "duplicate joint name " << model.joints[j].name;
        EXPECT_LT(model.jointStates[j].parent, j) << model.joints[j].name;
        if (j > 0) {
            EXPECT_GE(model.jointStates[j].parent, 0) << model.joints[j].name << " has no parent";
        }
    }
    EXPECT_EQ(model.jointStates[0].parent, -1);
}

TEST_F(DragonPack, MouthJointPointsForwardAndDownInTheBindPose) {
    Vec3 up = rotateVector(pack->model.jointStates[25].absolute, v3(0, 1, 0));
    EXPECT_GT(up.z, 0.9f);
    EXPECT_LT(up.y, -0.05f);
    EXPECT_GT(up.y, -0.5f);
    // The mouth lies in front of the head, between the jaws.
    Vec3 mouth = transformPoint(pack->model.jointStates[25].absolute, Vec3());
    Vec3 root = transformPoint(pack->model.jointStates[0].absolute, Vec3());
    EXPECT_GT(mouth.z - root.z, 4.0f);
}

TEST_F(DragonPack, ProportionsSuitTheWorldScaleAndTheCamera) {
    const Ms3dModel& model = pack->model;
    Vec3 lo = v3(1e9f, 1e9f, 1e9f), hi = v3(-1e9f, -1e9f, -1e9f);
    for (int32_t i = 0; i < mesh->numVertices; ++i) {
        // The prototype's vertices are in bind space; take them to model space.
        const MeshVertex& v = mesh->vertices[i];
        Vec3 p = transformPoint(model.jointStates[v.boneId].absolute, v.position);
        lo = v3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = v3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // About 12 world units long and 20 across the wings, after the world's 0.25.
    EXPECT_NEAR(hi.z - lo.z, 12.0f, 1.5f);
    EXPECT_NEAR(hi.x - lo.x, 20.0f, 2.0f);
    EXPECT_GT(-lo.x, 9.0f);
    EXPECT_GT(hi.x, 9.0f);
    // The root sits on the back, between the wings.
    Vec3 root = transformPoint(model.jointStates[0].absolute, Vec3());
    EXPECT_NEAR(root.x, 0.0f, 0.01f);
    EXPECT_GT(root.y, 0.5f);
}

TEST_F(DragonPack, EveryVertexFollowsOneJointAndTheWeldedMeshFits) {
    const Ms3dModel& model = pack->model;
    for (int32_t i = 0; i < model.numVertices; ++i) {
        ASSERT_GE(model.vertices[i].boneId, 0) << "vertex " << i;
        ASSERT_LT(model.vertices[i].boneId, model.numJoints) << "vertex " << i;
    }
    // The weld counts vertices equal in position, normal, texture coordinates and joint once.
    std::set<std::tuple<float, float, float, float, float, float, float, float, int>> unique;
    for (int32_t t = 0; t < model.numTriangles; ++t) {
        const Ms3dTriangle& tri = model.triangles[t];
        for (int k = 0; k < 3; ++k) {
            const Ms3dVertex& v = model.vertices[tri.vertexIndices[k]];
            unique.insert({v.position[0], v.position[1], v.position[2], tri.vertexNormals[k][0],
                           tri.vertexNormals[k][1], tri.vertexNormals[k][2], tri.s[k],
                           1.0f - tri.t[k], v.boneId});
        }
    }
    EXPECT_LT(unique.size(), 65535u);
    EXPECT_EQ(unique.size(), mesh->numVertices);
    EXPECT_GE(mesh->numVertices, 2000);
    EXPECT_LE(mesh->numVertices, 6000);
}

TEST_F(DragonPack, NormalsAreUnitLength) {
    const Ms3dModel& model = pack->model;
    for (int32_t t = 0; t < model.numTriangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            const float* n = model.triangles[t].vertexNormals[k];
            ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-3)
                << "triangle " << t;
        }
    }
}

TEST_F(DragonPack, TimelineRunsAtThirtyFramesOverFramesZeroToThreeThousand) {
    EXPECT_FLOAT_EQ(skeleton->animationFps, 30.0f);
    int32_t moving = 0;
    for (int32_t j = 0; j < skeleton->numJoints; ++j) {
        const SkeletonJoint& joint = skeleton->joints[j];
        if (joint.numRotationKeys == 0) continue;
        ++moving;
        EXPECT_FLOAT_EQ(joint.rotationKeyTimes[0], 0.0f) << j;
        EXPECT_NEAR(joint.rotationKeyTimes[joint.numRotationKeys - 1], 100000.0f, 0.01f) << j;
        for (int32_t k = 1; k < joint.numRotationKeys; ++k) {
            ASSERT_GT(joint.rotationKeyTimes[k], joint.rotationKeyTimes[k - 1])
                << "joint " << j << " key " << k;
        }
    }
    EXPECT_GE(moving, 25);
}

// States 0 and 1 repeat their clips without a cross-fade, so every played clip must end in the
// pose it starts with.
TEST_F(DragonPack, PlayedClipsLoopSeamlessly) {
    for (const BehaviourState& state : behaviourStates) {
        const DragonClip& clip = dragonClips[state.clip];
        poseAt(state.clip, clip.firstFrame);
        std::vector<Quaternion> first;
        for (int32_t j = 0; j < mesh->numJoints; ++j)
            first.push_back(mesh->poses[j].currentRotation);
        poseAt(state.clip, clip.lastFrame + 1);
        ASSERT_TRUE(mesh->clipFinished());
        for (int32_t j = 0; j < mesh->numJoints; ++j) {
            EXPECT_LT(quaternionAngle(first[j], mesh->poses[j].currentRotation), 1e-3)
                << "clip " << state.clip << " joint " << pack->model.joints[j].name;
        }
    }
}

// Inside a clip no joint may jump: consecutive keys two frames apart stay close.
TEST_F(DragonPack, NoJointJumpsInsideAClip) {
    for (int32_t c = 0; c < kDragonClipCount; ++c) {
        double firstMs = dragonClips[c].firstFrame * 1000.0 / 30.0,
               lastMs = dragonClips[c].lastFrame * 1000.0 / 30.0;
        for (int32_t j = 0; j < skeleton->numJoints; ++j) {
            const SkeletonJoint& joint = skeleton->joints[j];
            for (int32_t k = 1; k < joint.numRotationKeys; ++k) {
                if (joint.rotationKeyTimes[k - 1] < firstMs - 0.5 ||
                    joint.rotationKeyTimes[k] > lastMs + 0.5)
                    continue;
                EXPECT_LT(quaternionAngle(joint.keyRotations[k - 1], joint.keyRotations[k]), 0.45)
                    << "clip " << c << " joint " << pack->model.joints[j].name << " key " << k;
            }
        }
    }
}

// The body is skinned only when the box from its joints may be in view, so that box must hold
// the skinned body in every pose the clips reach.
TEST_F(DragonPack, TheBoxFromTheJointsHoldsTheSkinnedBody) {
    for (int32_t c = 0; c < kDragonClipCount; ++c) {
        for (int32_t frame = dragonClips[c].firstFrame; frame <= dragonClips[c].lastFrame;
             frame += 7) {
            poseAt(c, frame);
            Vec3 lo, hi;
            ASSERT_TRUE(mesh->boundsFromJoints(lo, hi));
            mesh->skin();
            const Vec3 skinnedLo = mesh->boundsLo, skinnedHi = mesh->boundsHi;
            ASSERT_TRUE(lo.x <= skinnedLo.x && lo.y <= skinnedLo.y && lo.z <= skinnedLo.z &&
                        hi.x >= skinnedHi.x && hi.y >= skinnedHi.y && hi.z >= skinnedHi.z)
                << "clip " << c << " frame " << frame;
        }
    }
    mesh->unskin();
}

// While smoke is breathed the jaw is open and the mouth joint points ahead, away from the head.
TEST_F(DragonPack, JawOpensAndMouthPointsAheadWhileBreathing) {
    const int32_t jaw = 6;
    for (const BehaviourState& state : behaviourStates) {
        if (!state.breathes) continue;
        for (int32_t frame = state.smokeFirstFrame + 1; frame < state.smokeLastFrame; frame += 15) {
            poseAt(state.clip, frame);
            Vec3 up = rotateVector(mesh->poses[25].absolute, v3(0, 1, 0));
            Vec3 mouth = transformPoint(mesh->poses[25].absolute, Vec3());
            Vec3 head = transformPoint(mesh->poses[5].absolute, Vec3());
            EXPECT_GT(up.z, 0.5f) << "frame " << frame;
            Vec3 out = mouth - head;
            EXPECT_GT(out.x * up.x + out.y * up.y + out.z * up.z, 0.0f) << "frame " << frame;
            Quaternion closed;
            EXPECT_GT(quaternionAngle(mesh->poses[jaw].currentRotation, closed), 0.35)
                << "frame " << frame;
        }
    }
}

TEST_F(DragonPack, EveryTextureIsASkinOfTheOneMaterialThatEveryGroupUses) {
    const Ms3dModel& model = pack->model;
    ASSERT_GE(pack->entries.size(), 5u);  // the model and four skins
    EXPECT_EQ(pack->entries.size() - 1, model.numMaterials);
    for (int32_t g = 0; g < model.numGroups; ++g)
        EXPECT_EQ(model.groups[g].materialIndex, 0) << model.groups[g].name;
    for (size_t i = 1; i < pack->entries.size(); ++i) {
        TextureInfo info;
        ASSERT_TRUE(textureInfo(pack->entries[i], pack->bytes[i], info)) << "entry " << i;
        EXPECT_EQ(info.width, 512u);
        EXPECT_EQ(info.height, 512u);
    }
}

}  // namespace
}  // namespace es::test
