// Animates one mesh through clip after clip for a simulated day of frames and checks that the
// skinned vertices stay where a fresh skinning of the bind pose puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "anim/MeshFixture.h"

namespace es {
namespace {

using test::key;
using test::ModelFixture;

constexpr int kJoints = 8;
constexpr int kRingVertices = 40;
constexpr int kTimelineFrames = 240;
constexpr double kFrameTime = 0.033;
constexpr double kPi = 3.14159265358979323846;

// A chain of joints along x, each with a ring of vertices round it. Half the joints swing widely
// (spherical interpolation), half barely (keys so close that the blend is linear); every joint
// also slides a little.
ModelFixture chain() {
    ModelFixture f;
    f.animationFps = 30.0f;
    f.material(0);
    f.groups = {{0, {}}};
    f.joints.resize(kJoints);
    static const char* names[kJoints] = {"j0", "j1", "j2", "j3", "j4", "j5", "j6", "j7"};
    for (int j = 0; j < kJoints; ++j) {
        test::FixtureJoint& joint = f.joints[j];
        joint.name = names[j];
        joint.parent = j == 0 ? "" : names[j - 1];
        joint.position[0] = j == 0 ? 0.0f : 8.0f;
        joint.position[1] = j == 0 ? 40.0f : 0.5f;
        joint.rotation[0] = 0.1f * static_cast<float>(j);
        joint.rotation[1] = -0.05f * static_cast<float>(j);
        const double amplitude = (j % 2 == 0 ? 35.0 : 1.5) * kPi / 180.0;
        for (int frame = 0; frame <= kTimelineFrames; frame += 2) {
            const double phase = 2 * kPi * frame / 80.0 + j;
            const float t = static_cast<float>(frame / 30.0);
            joint.rotationKeys.push_back(key(t, static_cast<float>(amplitude * std::sin(phase)),
                                             static_cast<float>(0.5 * amplitude * std::cos(phase)),
                                             static_cast<float>(amplitude * std::sin(2 * phase))));
        }
        for (int frame = 0; frame <= kTimelineFrames; frame += 6) {
            const double phase = 2 * kPi * frame / 120.0 + 0.5 * j;
            joint.translationKeys.push_back(key(static_cast<float>(frame / 30.0),
                                                static_cast<float>(0.3 * std::sin(phase)),
                                                static_cast<float>(0.2 * std::cos(phase)), 0.0f));
        }
        // Ring vertices in model space around where the bind pose puts the joint.
        const float cx = 8.0f * static_cast<float>(j) + 4.0f;
        const uint16_t first = static_cast<uint16_t>(f.vertices.size());
        for (int v = 0; v < kRingVertices; ++v) {
            const double a = 2 * kPi * v / kRingVertices;
            f.vertex(cx + static_cast<float>(v % 5) * 0.7f,
                     40.0f + static_cast<float>(3 * std::cos(a)),
                     static_cast<float>(3 * std::sin(a)), static_cast<int8_t>(j));
        }
        for (int v = 0; v < kRingVertices; ++v) {
            const double a = 2 * kPi * v / kRingVertices;
            const uint16_t t =
                f.triangle(first, static_cast<uint16_t>(first + v),
                           static_cast<uint16_t>(first + (v + 1) % kRingVertices), 0,
                           static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
            f.groups[0].triangles.push_back(t);
        }
    }
    return f;
}

// Frame ranges of the timeline, played in a pseudo-random order like a dragon's states.
struct Clip {
    double first, last;
};
constexpr Clip kClips[] = {{0, 80}, {30, 120}, {100, 240}, {160, 200}, {10, 10}};

struct Drift {
    double position = 0;  // largest distance to the fresh skinning, as a share of the model size
    double normal = 0;    // largest normal difference
};

Drift measure(const SkinnedMesh& soaked, const SkinnedMesh& prototype, double size) {
    Drift d;
    for (uint32_t i = 0; i < soaked.numVertices; ++i) {
        const MeshVertex& bind = prototype.vertices[i];
        const MeshVertex& v = soaked.vertices[i];
        const Matrix4& a = soaked.poses[bind.boneId].absolute;
        const Vec3 p = translateVector(a, rotateVector(a, bind.position));
        const Vec3 n = rotateVector(a, bind.normal);
        d.position = std::max(d.position, length(subtract(v.position, p)) / size);
        d.normal = std::max(d.normal, length(subtract(v.normal, n)));
    }
    return d;
}

TEST(SkinningSoakTest, TwentyFourHoursOfFramesStayOnTheBindPose) {
    test::BuiltMesh built;
    ModelFixture f = chain();
    f.build(built.model);
    built.model.scale(0.25f);
    built.model.prepareSkeleton();
    ASSERT_TRUE(built.skeleton.build(built.model));
    ASSERT_TRUE(built.prototype.buildPrototype(built.skeleton, built.model, 0));
    SkinnedMesh mesh;
    ASSERT_TRUE(mesh.copyFromPrototype(built.prototype));
    ASSERT_GE(mesh.numVertices, kJoints * kRingVertices);

    // Model size: the diagonal of the skinned bind pose's bounding box.
    mesh.composeJointMatrices();
    mesh.skin();
    Vec3 lo = mesh.vertices[0].position, hi = lo;
    for (uint32_t i = 0; i < mesh.numVertices; ++i) {
        const Vec3 p = mesh.vertices[i].position;
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const double size = length(subtract(hi, lo));

    const long frames = static_cast<long>(24 * 3600 / kFrameTime);
    const long hour = static_cast<long>(3600 / kFrameTime);
    uint32_t state = 1;
    int clip = 0;
    long clipsStarted = 0;
    mesh.startClip(kClips[0].first, kClips[0].last, 1000, false);
    Drift worst;
    for (long frame = 1; frame <= frames; ++frame) {
        mesh.unskin();
        mesh.advance(kFrameTime);
        mesh.composeJointMatrices();
        mesh.skin();
        if (mesh.clipFinished()) {
            state = state * 214013u + 2531011u;
            const int next = static_cast<int>((state >> 16) % 5);
            mesh.startClip(kClips[next].first, kClips[next].last, 1000, next != clip);
            clip = next;
            ++clipsStarted;
        }
        if (frame % hour == 0 || frame == frames) {
            const Drift d = measure(mesh, built.prototype, size);
            worst.position = std::max(worst.position, d.position);
            worst.normal = std::max(worst.normal, d.normal);
            const long hours = frame / hour;
            if (hours == 1 || hours == 6 || hours == 12 || frame == frames) {
                std::printf(
                    "after %ld frames (%ld h): position drift %.3g%% of the model size, "
                    "normal drift %.3g\n",
                    frame, hours, 100 * d.position, d.normal);
            }
        }
    }
    std::printf("%ld clips started, model size %.3f\n", clipsStarted, size);
    EXPECT_GT(clipsStarted, 10000);
    EXPECT_LT(worst.position, 0.001);
    EXPECT_LT(worst.normal, 0.001);
}

}  // namespace
}  // namespace es
