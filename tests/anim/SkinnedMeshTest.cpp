/*
 * Checks the whole life of a skinned mesh: welding triangle corners into an indexed prototype,
 * copying it, and moving the copy's vertices with its joints. Each frame advances the clock,
 * composes the joint matrices and then skins; unskinning puts the bind pose back. The skeleton and
 * the bind pose are shared between prototype and copy, while vertices, indices and poses belong to
 * each mesh. Many checks compare bytes, because welding, skinning and the bounding box must give
 * exactly the results of the plain loops written here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "anim/MeshFixture.h"

namespace es {
namespace {

using test::BuiltMesh;
using test::key;
using test::ModelFixture;

// NaN equals nothing, itself included, so a vertex holding one can never be welded.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Three loose vertices at the corners of the unit triangle in z = 0.
struct Corners {
    uint16_t a, b, c;
};

Corners looseCorners(ModelFixture& f) {
    // A braced list is evaluated from left to right, so a, b and c get rising vertex indices.
    return {f.vertex(0, 0, 0, -1), f.vertex(1, 0, 0, -1), f.vertex(0, 1, 0, -1)};
}

TEST(SkinnedMeshBuildTest, OneTriangleGivesThreeVerticesAndOneGroup) {
    ModelFixture f;
    f.joints.resize(1);
    f.joints[0].name = "root";
    f.material(0x80, 0.5f);
    const uint16_t a = f.vertex(0, 0, 0, 0);
    const uint16_t b = f.vertex(1, 0, 0, -1);
    const uint16_t c = f.vertex(0, 1, 0, 0);
    // A group is a material index followed by its triangle indices; -1 in other tests means no
    // material.
    f.groups = {{0, {f.triangle(a, b, c, 0, 0, 1)}}};
    BuiltMesh built;
    ASSERT_TRUE(built.build(f, 42));
    const SkinnedMesh& mesh = built.prototype;
    EXPECT_EQ(mesh.skeleton, &built.skeleton);
    EXPECT_EQ(mesh.numJoints, 1);
    EXPECT_EQ(mesh.numTriangles, 1);
    ASSERT_EQ(mesh.numVertices, 3);
    // Mesh vertices are numbered in the order the corners are met, and no two of these three weld.
    EXPECT_EQ(mesh.indices[0], 0);
    EXPECT_EQ(mesh.indices[1], 1);
    EXPECT_EQ(mesh.indices[2], 2);
    ASSERT_EQ(mesh.numGroups, 1);
    EXPECT_EQ(mesh.groups[0].material, 0);
    EXPECT_EQ(mesh.groups[0].numTriangles, 1);
    EXPECT_EQ(mesh.groups[0].firstIndex, 0u);
    // The file's t of 0.25 is stored flipped.
    EXPECT_EQ(mesh.vertices[1].t, 0.75f);
    EXPECT_EQ(mesh.vertices[1].s, 0.1f);
    EXPECT_EQ(mesh.vertices[1].boneId, -1);
    EXPECT_EQ(mesh.vertices[1].position.x, 1.0f);
    EXPECT_EQ(mesh.vertices[2].normal.z, 1.0f);
    ASSERT_EQ(mesh.numMaterials, 1);
    EXPECT_EQ(mesh.materials[0].textureId, 42u);
    EXPECT_EQ(mesh.materials[0].mode, 0x80);
    EXPECT_EQ(mesh.materials[0].transparency, 0.5f);
    EXPECT_EQ(mesh.materials[0].ambient[0], 0.1f);
    EXPECT_EQ(mesh.materials[0].ambient[2], 0.3f);
    EXPECT_TRUE(mesh.clipFinished());            // a fresh mesh is finished until a clip starts
    built.prototype.materials[0].textureId = 0;  // no OpenGL context to delete it in
}

// Two triangles whose first corners share model vertex 0; `change` alters the second one's.
struct WeldCase {
    const char* what;
    bool welded;
    // Runs after both triangles are in the fixture and before the build. A case either edits the
    // triangle's corner 0 or points it at a newly added vertex; the lambdas capture nothing, so
    // they convert to plain function pointers.
    void (*change)(ModelFixture&, Ms3dTriangle&);
};

TEST(SkinnedMeshBuildTest, CornersWeldOnlyWhenAllEightFloatsAndTheJointMatch) {
    const WeldCase cases[] = {
        {"identical", true, [](ModelFixture&, Ms3dTriangle&) {}},
        {"negative zero normal", true,
         [](ModelFixture&, Ms3dTriangle& t) { t.vertexNormals[0][0] = -0.0f; }},
        {"normal x", false, [](ModelFixture&, Ms3dTriangle& t) { t.vertexNormals[0][0] = 1e-7f; }},
        {"normal y", false, [](ModelFixture&, Ms3dTriangle& t) { t.vertexNormals[0][1] = 0.5f; }},
        {"normal z", false, [](ModelFixture&, Ms3dTriangle& t) { t.vertexNormals[0][2] = 0.99f; }},
        {"s seam", false, [](ModelFixture&, Ms3dTriangle& t) { t.s[0] = 0.5f; }},
        {"t seam", false, [](ModelFixture&, Ms3dTriangle& t) { t.t[0] = 0.5f; }},
        {"NaN normal", false, [](ModelFixture&, Ms3dTriangle& t) { t.vertexNormals[0][0] = kNaN; }},
        {"same place, other position x", false,
         [](ModelFixture& f, Ms3dTriangle& t) { t.vertexIndices[0] = f.vertex(0.5f, 0, 0, 0); }},
        {"other y", false,
         [](ModelFixture& f, Ms3dTriangle& t) { t.vertexIndices[0] = f.vertex(0, 0.5f, 0, 0); }},
        {"other z", false,
         [](ModelFixture& f, Ms3dTriangle& t) { t.vertexIndices[0] = f.vertex(0, 0, 0.5f, 0); }},
        {"other joint", false,
         [](ModelFixture& f, Ms3dTriangle& t) { t.vertexIndices[0] = f.vertex(0, 0, 0, -1); }},
        {"copy of the vertex", true,
         [](ModelFixture& f, Ms3dTriangle& t) { t.vertexIndices[0] = f.vertex(0, 0, 0, 0); }},
    };
    for (const WeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture f;
        f.joints.resize(1);
        f.joints[0].name = "root";
        const uint16_t shared = f.vertex(0, 0, 0, 0);
        // These four sit at places of their own, so the two first corners are the only pair that
        // can weld.
        const uint16_t v[4] = {f.vertex(1, 0, 0, 0), f.vertex(0, 1, 0, 0), f.vertex(2, 0, 0, 0),
                               f.vertex(0, 2, 0, 0)};
        const uint16_t first = f.triangle(shared, v[0], v[1]);
        const uint16_t second = f.triangle(shared, v[2], v[3]);
        c.change(f, f.triangles[second]);
        f.groups = {{-1, {first, second}}};
        BuiltMesh built;
        ASSERT_TRUE(built.build(f));
        // The first triangle gives 3 vertices and the second adds 2, so a weld makes 5 and none
        // makes 6. Index 3 is the second triangle's first corner: it names vertex 0 when welded,
        // else the next free number, 3.
        EXPECT_EQ(built.prototype.numVertices, c.welded ? 5 : 6);
        EXPECT_EQ(built.prototype.indices[3], c.welded ? 0 : 3);
    }
}

TEST(SkinnedMeshBuildTest, GroupsFollowEachOtherInTheIndexArray) {
    ModelFixture f;
    const Corners k = looseCorners(f);
    const uint16_t t0 = f.triangle(k.a, k.b, k.c);
    const uint16_t t1 = f.triangle(k.c, k.b, k.a);
    f.material(0);
    // The first index counts indices, not triangles: 3 triangles put the second group at 9, one
    // more puts the third at 12. The empty group keeps its place and points at the end of the
    // array.
    f.groups = {{0, {t0, t1, t0}}, {-1, {t1}}, {0, {}}};
    BuiltMesh built;
    ASSERT_TRUE(built.build(f));
    const SkinnedMesh& mesh = built.prototype;
    EXPECT_EQ(mesh.numTriangles, 4);
    ASSERT_EQ(mesh.numGroups, 3);
    EXPECT_EQ(mesh.groups[1].firstIndex, 9u);
    EXPECT_EQ(mesh.groups[1].material, -1);
    EXPECT_EQ(mesh.groups[2].firstIndex, 12u);
    EXPECT_EQ(mesh.groups[2].numTriangles, 0);
    // Corner k of every triangle has its own s, so reversed corners are new vertices.
    EXPECT_EQ(mesh.numVertices, 5);
    // Index 6 begins the third triangle, which is t0 again, so its corners weld to those of the
    // first.
    EXPECT_EQ(mesh.indices[6], mesh.indices[0]);
}

TEST(SkinnedMeshBuildTest, MoreThan65535TrianglesFailCleanly) {
    ModelFixture f;
    const Corners k = looseCorners(f);
    const uint16_t t = f.triangle(k.a, k.b, k.c);
    // The two groups add up to 65535 triangles, the most a 16-bit count holds, though neither
    // reaches the limit alone. Repeating one triangle keeps the vertices at 3, so the vertex limit
    // plays no part.
    f.groups = {{-1, std::vector<uint16_t>(40000, t)}, {-1, std::vector<uint16_t>(25535, t)}};
    {
        BuiltMesh built;
        EXPECT_TRUE(built.build(f));
        EXPECT_EQ(built.prototype.numTriangles, 65535);
        EXPECT_EQ(built.prototype.numVertices, 3);
    }
    // Now 65536 in total, which would wrap to 0 in 16 bits.
    f.groups[1].triangles.push_back(t);
    BuiltMesh built;
    EXPECT_FALSE(built.build(f));
    // A mesh whose build failed must still take a release, and a second one after it.
    built.prototype.release();
    built.prototype.release();
    EXPECT_EQ(built.prototype.indices, nullptr);
}

TEST(SkinnedMeshBuildTest, MoreThan65535DistinctVerticesFailCleanly) {
    // Every corner gets its own s, so 21845 triangles make exactly 65535 vertices.
    auto fixture = [](int triangles) {
        ModelFixture f;
        const Corners k = looseCorners(f);
        f.groups = {{-1, {}}};
        for (int i = 0; i < triangles; ++i) {
            const uint16_t t = f.triangle(k.a, k.b, k.c);
            // Triangle 2 gets s values 6, 7 and 8, so no corner repeats another's. The values stay
            // far below 2^24, where a float still holds every whole number. The inner k is the
            // corner and hides the Corners above.
            for (int k = 0; k < 3; ++k) f.triangles[t].s[k] = static_cast<float>(3 * i + k);
            f.groups[0].triangles.push_back(t);
        }
        return f;
    };
    {
        BuiltMesh built;
        ASSERT_TRUE(built.build(fixture(21845)));
        EXPECT_EQ(built.prototype.numVertices, 65535);
        // With 65535 vertices the last index is 65534, which still fits 16 bits.
        EXPECT_EQ(built.prototype.indices[3 * 21845 - 1], 65534);
    }
    BuiltMesh built;
    // One more triangle would need 65538 vertices.
    EXPECT_FALSE(built.build(fixture(21846)));
    EXPECT_LE(built.prototype.numVertices, 65535);
}

// The welding rule as a plain linear search, as the mesh would do it without its index.
int32_t linearWeld(std::vector<MeshVertex>& table, const MeshVertex& v) {
    for (size_t i = 0; i < table.size(); ++i) {
        // The lowest matching index wins, which the hashed search has to reproduce.
        if (sameVertex(table[i], v)) return static_cast<int32_t>(i);
    }
    // A vertex with a NaN matches nothing in the table, so it is added anew each time it comes.
    table.push_back(v);
    return static_cast<int32_t>(table.size() - 1);
}

MeshVertex vertexOf(Vec3 p, Vec3 n, float s, float t, int8_t bone) {
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.s = s;
    v.t = t;
    v.boneId = bone;
    return v;
}

TEST(SkinnedMeshBuildTest, HashedWeldingFindsWhatALinearSearchFinds) {
    const float inf = std::numeric_limits<float>::infinity();
    // By the linear search these twelve get the numbers 0, 0, 1, 2, 2, 3, 4, 5, 6, 6, 7, 0. The
    // signed zeros matter most: 0.0 and -0.0 are equal but differ in their bits, so a hash of the
    // raw bits would miss the match.
    std::vector<MeshVertex> input = {
        vertexOf({0, 0, 0}, {0, 0, 1}, 0, 0, 0),
        vertexOf({-0.0f, 0, -0.0f}, {0, -0.0f, 1}, -0.0f, 0, 0),  // equals the first
        vertexOf({0, 0, 0}, {0, 0, 1}, 0, 0, 1),                  // other joint
        vertexOf({0, 0, 0}, {0, 0, 1}, 1, 0, 0),                  // texture seam
        vertexOf({0, 0, 0}, {0, 0, 1}, 1, 0, 0),                  // same seam again
        vertexOf({kNaN, 0, 0}, {0, 0, 1}, 0, 0, 0),               // NaN never matches
        vertexOf({kNaN, 0, 0}, {0, 0, 1}, 0, 0, 0),
        vertexOf({0, 0, 0}, {0, 0, 1}, 0, kNaN, 0),
        vertexOf({inf, -inf, 0}, {0, 0, 1}, 0, 0, -1),
        vertexOf({inf, -inf, 0}, {0, 0, 1}, 0, 0, -1),
        vertexOf({1e-45f, 0, 0}, {0, 0, 1}, 0, 0, 0),  // the smallest denormal is not zero
        vertexOf({-0.0f, 0, 0}, {0, 0, 1}, 0, 0, 0),
    };
    // Then many vertices drawn from a small set of values, so that most of them repeat.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, kNaN};
    // A fixed start value repeats the same sequence on each run, and unsigned arithmetic wraps
    // without undefined behaviour.
    uint32_t state = 12345;
    auto pick = [&]() {
        state = state * 214013u + 2531011u;
        // The high bits are used because the low bits of such a generator repeat after a short
        // cycle.
        return values[(state >> 16) % 6];
    };
    for (int i = 0; i < 3000; ++i) {
        // The compiler chooses the order in which these arguments are evaluated, so the vertices
        // may differ between compilers. Both searches read the same list, so the comparison holds
        // either way. The joint comes out as -1, 0 or 1.
        input.push_back(vertexOf({pick(), pick(), 0}, {0, pick(), 1}, pick(), 0,
                                 static_cast<int8_t>((state >> 20) % 3) - 1));
    }

    SkinnedMesh mesh;
    std::vector<MeshVertex> reference;
    for (size_t i = 0; i < input.size(); ++i) {
        const MeshVertex& v = input[i];
        const int32_t expected = linearWeld(reference, v);
        // Checked after each vertex rather than at the end, so a failure names the first input on
        // which the two searches part.
        ASSERT_EQ(mesh.addVertex(v.position, v.normal, v.s, v.t, v.boneId), expected) << i;
    }
    ASSERT_EQ(mesh.numVertices, reference.size());
    EXPECT_GE(mesh.vertices.size(), mesh.numVertices);
    // The array may keep spare room, but less than as much again as it uses. One that doubles when
    // full has 2 * (n - 1) places right after growing to n vertices, which is within this.
    EXPECT_LT(mesh.vertices.size(), 2u * mesh.numVertices);
    // Bytes are compared because == would reject the NaNs. It also shows that a welded vertex
    // keeps the zero signs of its first copy.
    EXPECT_EQ(std::memcmp(mesh.vertices, reference.data(), reference.size() * sizeof(MeshVertex)),
              0);
}

TEST(SkinnedMeshBuildTest, WeldingAnArrayWithRepeatsFindsTheFirstCopy) {
    const MeshVertex a = vertexOf({1, 2, 3}, {0, 1, 0}, 0.5f, 0.5f, 2);
    const MeshVertex b = vertexOf({1, 2, 3}, {0, 1, 0}, 0.5f, 0.5f, 3);
    SkinnedMesh mesh;
    // The array is put in place without addVertex, so the mesh has to index vertices it did not
    // add itself. Here `a` stands at 1 and 2 and `b` at 0 and 3; the lower place must be found.
    mesh.vertices.adopt(new MeshVertex[4]{b, a, a, b}, 4);
    mesh.numVertices = 4;
    EXPECT_EQ(mesh.addVertex(a.position, a.normal, a.s, a.t, a.boneId), 1);
    EXPECT_EQ(mesh.addVertex(b.position, b.normal, b.s, b.t, b.boneId), 0);
    // Joint 4 matches nothing, and the array of four is full, so this call has to grow it and
    // carry the old vertices over.
    EXPECT_EQ(mesh.addVertex(a.position, a.normal, a.s, a.t, 4), 4);
    EXPECT_EQ(mesh.numVertices, 5);
    EXPECT_EQ(mesh.vertices[1].boneId, 2);
    EXPECT_EQ(mesh.vertices[4].boneId, 4);
}

// An arm along x for the skinning tests. The root rests at (1, 0, 0) and the arm at 1 + 2 = 3 on
// x, so vertex `a` has bind position (0, 0, 0) on the root and `b` has (1, 0, 0) on the arm. Over
// one second the root rises by 3 and the arm makes a quarter turn.
ModelFixture animatedArm() {
    ModelFixture f;
    f.joints.resize(2);
    f.joints[0].name = "root";
    f.joints[0].position[0] = 1.0f;
    f.joints[0].translationKeys = {key(0.0f, 0, 0, 0), key(1.0f, 0, 3, 0)};
    f.joints[1].name = "arm";
    f.joints[1].parent = "root";
    f.joints[1].position[0] = 2.0f;
    f.joints[1].rotationKeys = {key(0.0f, 0, 0, 0), key(1.0f, 0, 0, 1.5707964f)};
    const uint16_t a = f.vertex(1, 0, 0, 0);
    const uint16_t b = f.vertex(4, 0, 0, 1);
    const uint16_t c = f.vertex(9, 9, 9, -1);
    const uint16_t d = f.vertex(5, 5, 5, 7);  // joint out of range: never moved
    f.groups = {{-1, {f.triangle(a, b, c, 1, 0, 0), f.triangle(b, d, a, 1, 0, 0)}}};
    return f;
}

TEST(SkinnedMeshTest, CopyOwnsItsArraysAndStartsWithFreshPoses) {
    BuiltMesh built;
    ASSERT_TRUE(built.build(animatedArm(), 5));
    SkinnedMesh copy;
    ASSERT_TRUE(copy.copyFromPrototype(built.prototype));
    const SkinnedMesh& p = built.prototype;
    EXPECT_EQ(copy.skeleton, p.skeleton);
    ASSERT_EQ(copy.numJoints, 2);
    EXPECT_EQ(copy.poses[1].parent, 0);
    // An update leaves 0 or more here, so -1 marks a joint whose rotation has never been sampled.
    EXPECT_EQ(copy.poses[1].lastRotationKeyIndex, -1);
    EXPECT_EQ(copy.timeScale, 1000.0f);
    ASSERT_EQ(copy.numVertices, p.numVertices);
    EXPECT_NE(copy.vertices, p.vertices);
    EXPECT_EQ(copy.bindPose, p.bindPose);  // shared, never animated
    EXPECT_EQ(std::memcmp(copy.vertices, p.vertices, p.numVertices * sizeof(MeshVertex)), 0);
    ASSERT_EQ(copy.numTriangles, p.numTriangles);
    EXPECT_NE(copy.indices, p.indices);
    // Three indices for each triangle, two bytes each.
    EXPECT_EQ(std::memcmp(copy.indices, p.indices, 3u * p.numTriangles * 2), 0);
    ASSERT_EQ(copy.numGroups, 1);
    EXPECT_EQ(copy.groups[0].numTriangles, 2);
    EXPECT_EQ(copy.numMaterials, 0);

    // Taken before the copy moves, to show afterwards that animating it wrote nothing into the
    // prototype.
    const std::vector<MeshVertex> before(p.vertices.items, p.vertices + p.numVertices);
    copy.startClip(0, 30, 1000, false);
    // Forty steps of 0.033 s make 1.32 s, so the loop runs past the last keys at 1 s as well.
    for (int i = 0; i < 40; ++i) {
        copy.unskin();
        copy.advance(0.033);
        copy.composeJointMatrices();
        copy.skin();
    }
    EXPECT_EQ(std::memcmp(before.data(), p.vertices, before.size() * sizeof(MeshVertex)), 0);
    EXPECT_NE(std::memcmp(copy.vertices, p.vertices, before.size() * sizeof(MeshVertex)), 0);
    copy.release();
    copy.release();
    EXPECT_EQ(copy.vertices, nullptr);
    EXPECT_EQ(copy.numVertices, 0);
}

TEST(SkinnedMeshTest, SkinningMovesAttachedVerticesWithTheirJoints) {
    BuiltMesh built;
    SkinnedMesh mesh;
    ASSERT_TRUE(built.buildAndCopy(animatedArm(), mesh));
    // The mesh's vertices are overwritten by skinning, so the bind pose is saved for the lookup
    // and comparisons below.
    const std::vector<MeshVertex> bind(mesh.vertices.items, mesh.vertices + mesh.numVertices);
    // With every matrix still the identity, unskinning changes nothing.
    mesh.unskin();
    EXPECT_EQ(std::memcmp(bind.data(), mesh.vertices, bind.size() * sizeof(MeshVertex)), 0);

    // At the end of the clip the root has risen by 3 and the arm turned a quarter about z.
    mesh.startClip(0, 30, 1000, false);
    // With a time scale of 1000, one second moves the clock by 1000 ms, onto the last key of both
    // tracks.
    mesh.advance(1.0);
    mesh.composeJointMatrices();
    mesh.skin();
    // Looks a vertex up by its bind position, since the skinned one has moved, and returns the
    // skinned vertex at the same index. Corners with different texture coordinates may share joint
    // and position; the first will do, as they move alike. A failed search is reported and the
    // test goes on with a default vertex.
    auto find = [&](int8_t bone, float bindX) {
        for (uint32_t i = 0; i < mesh.numVertices; ++i) {
            if (bind[i].boneId == bone && bind[i].position.x == bindX) return mesh.vertices[i];
        }
        ADD_FAILURE() << "no vertex";
        return MeshVertex();
    };
    // The root has moved from (1, 0, 0) to (1, 3, 0), and a vertex at its origin goes with it.
    const MeshVertex onRoot = find(0, 0.0f);  // bind (0, 0, 0) of the root at (1, 0, 0)
    EXPECT_NEAR(onRoot.position.x, 1.0f, 1e-6f);
    EXPECT_NEAR(onRoot.position.y, 3.0f, 1e-6f);
    // The arm's origin is now (3, 3, 0). The quarter turn takes (1, 0, 0) to (0, 1, 0), which
    // gives (3, 4, 0).
    const MeshVertex onArm = find(1, 1.0f);  // bind (1, 0, 0) of the arm at (3, 0, 0)
    EXPECT_NEAR(onArm.position.x, 3.0f, 1e-6f);
    EXPECT_NEAR(onArm.position.y, 4.0f, 1e-6f);
    EXPECT_NEAR(onArm.normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(onArm.normal.y, 1.0f, 1e-6f);
    const MeshVertex loose = find(-1, 9.0f);
    EXPECT_EQ(loose.position.y, 9.0f);
    // Joint 7 does not exist in a skeleton of two, so the vertex is treated like a loose one.
    const MeshVertex outOfRange = find(7, 5.0f);
    EXPECT_EQ(outOfRange.position.z, 5.0f);

    // Unskinning returns exactly to the bind pose, whatever the rounding of the matrices.
    mesh.unskin();
    EXPECT_EQ(std::memcmp(bind.data(), mesh.vertices, bind.size() * sizeof(MeshVertex)), 0);
}

// Three chained joints that turn and slide, and vertices in runs of every length on them, on no
// joint and on one out of range. The first joint turns about x alone, so the normals on it that
// point down and back keep the negative zero of their x.
ModelFixture runsOfJoints() {
    ModelFixture f;
    f.joints.resize(3);
    const char* names[3] = {"a", "b", "c"};
    for (int j = 0; j < 3; ++j) {
        f.joints[j].name = names[j];
        f.joints[j].parent = j == 0 ? "" : names[j - 1];
        f.joints[j].position[0] = 1.5f * static_cast<float>(j);
        f.joints[j].rotation[j == 0 ? 0 : 1] = 0.3f;
        f.joints[j].rotationKeys = {key(0.0f, 0.1f, 0, 0),
                                    key(1.0f, 0.7f, j == 0 ? 0 : -0.4f, 1.1f * j)};
        f.joints[j].translationKeys = {key(0.0f, 0, 0, 0), key(1.0f, 0.3f, -2, 0.7f)};
    }
    // Twelve vertices with runs of three, one and two on a joint, broken up by -1 and 7, so that
    // skinning changes joint often and comes back to earlier ones.
    const int8_t bones[] = {0, 0, 0, 1, 2, 2, -1, 1, 7, 0, 2, 1};
    std::vector<uint16_t> v;
    for (int8_t bone : bones) {
        // k is the number of vertices made so far. It gives each its own x, so nothing welds and
        // the mesh keeps the twelve in this order, which the tests below use as mesh indices.
        const float k = static_cast<float>(v.size());
        v.push_back(f.vertex(0.37f * k, 1.0f - 0.21f * k, 0.05f * k * k, bone));
    }
    f.groups = {{-1, {}}};
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        // Here i is 0, 3, 6 and 9, so the first and third triangles get the negative zero. The
        // first one covers the run of three on joint 0.
        const float x = i % 2 == 0 ? -0.0f : 0.6f;
        f.groups[0].triangles.push_back(f.triangle(v[i], v[i + 1], v[i + 2], x, -0.8f, -0.5f));
    }
    return f;
}

TEST(SkinnedMeshTest, SkinningGivesTheBitsOfRotatingThenTranslatingEachVertex) {
    BuiltMesh built;
    SkinnedMesh mesh;
    ASSERT_TRUE(built.buildAndCopy(runsOfJoints(), mesh));
    const std::vector<MeshVertex> bind(mesh.vertices.items, mesh.vertices + mesh.numVertices);
    ASSERT_EQ(bind.size(), 12u);
    mesh.startClip(0, 30, 1000, false);
    // Steps of 0.13 s sample seven poses between the keys at 0 and 1 s, then arrive at the end.
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        mesh.advance(0.13);
        mesh.composeJointMatrices();
        // Nothing is unskinned between frames, and `expected` starts from the bind pose each time.
        // Skinning must therefore read the bind pose, not its own last result, or the motion would
        // pile up.
        mesh.skin();
        std::vector<MeshVertex> expected = bind;
        for (MeshVertex& v : expected) {
            if (v.boneId < 0 || v.boneId >= mesh.numJoints) continue;
            const Matrix4& m = mesh.poses[v.boneId].absolute;
            // Rotation comes before translation, as two separate steps. Another grouping of the
            // same sums could round differently and fail the comparison of bytes.
            v.position = translateVector(m, rotateVector(m, v.position));
            // A normal is a direction, so the joint's translation is left out.
            v.normal = rotateVector(m, v.normal);
        }
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(std::memcmp(&expected[i], &mesh.vertices[i], sizeof(MeshVertex)), 0) << i;
        }
    }
}

// The box that growing from the first vertex's position, one vertex after another, gives.
void expectBoundsOfVertices(const SkinnedMesh& mesh) {
    // Starts from the first vertex, so the mesh must have at least one.
    Vec3 lo = mesh.vertices[0].position, hi = lo;
    for (uint32_t i = 1; i < mesh.numVertices; ++i) {
        const Vec3 p = mesh.vertices[i].position;
        // The order of the arguments matters with NaN. std::min returns its first argument unless
        // the second is smaller, and every comparison with NaN is false, so a NaN in `p` is passed
        // over while one already in `lo` stays.
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // Comparing bytes lets a NaN bound match itself and tells 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(&lo, &mesh.boundsLo, sizeof lo), 0);
    EXPECT_EQ(std::memcmp(&hi, &mesh.boundsHi, sizeof hi), 0);
}

TEST(SkinnedMeshTest, BoundsAreTheBoxOfTheVerticesAfterEveryChange) {
    const struct {
        const char* what;
        int vertex;  // given a NaN x, or -1
    } cases[] = {
        {"finite", -1},
        {"NaN in the first vertex holds its axis", 0},
        {"NaN in a later vertex is passed over", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture f = runsOfJoints();
        // Set before the build, so the NaN becomes part of the bind pose. A rotation may spread it
        // from x to the other axes, since 0 * NaN is NaN; the expected box is therefore worked out
        // anew from the vertices after each step.
        if (c.vertex >= 0) f.vertices[c.vertex].position[0] = kNaN;
        BuiltMesh built;
        ASSERT_TRUE(built.build(f));
        // The bounds are valid as soon as the prototype is built, before any skinning.
        expectBoundsOfVertices(built.prototype);
        SkinnedMesh mesh;
        ASSERT_TRUE(mesh.copyFromPrototype(built.prototype));
        expectBoundsOfVertices(mesh);
        mesh.startClip(0, 30, 1000, false);
        for (int frame = 0; frame < 3; ++frame) {
            mesh.advance(0.4);
            mesh.composeJointMatrices();
            mesh.skin();
            expectBoundsOfVertices(mesh);
        }
        // Unskinning has to put the bounds back along with the vertices.
        mesh.unskin();
        expectBoundsOfVertices(mesh);
        EXPECT_EQ(std::memcmp(&mesh.boundsHi, &built.prototype.boundsHi, sizeof(Vec3)), 0);
    }
}

TEST(SkinnedMeshTest, BoundsFromJointsHoldTheSkinnedBox) {
    BuiltMesh built;
    SkinnedMesh mesh;
    ASSERT_TRUE(built.buildAndCopy(runsOfJoints(), mesh));
    mesh.startClip(0, 30, 1000, false);
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        mesh.advance(0.09);
        mesh.composeJointMatrices();
        Vec3 lo, hi;
        // Called between composing and skinning: the box comes from the new joint matrices while
        // the vertices still hold the frame before.
        ASSERT_TRUE(mesh.boundsFromJoints(lo, hi));
        mesh.skin();
        // The box may be larger than the skinned one but never smaller. There is no tolerance, so
        // rounding must not let a vertex stick out, and the vertices on no joint have to be inside
        // too.
        EXPECT_LE(lo.x, mesh.boundsLo.x);
        EXPECT_LE(lo.y, mesh.boundsLo.y);
        EXPECT_LE(lo.z, mesh.boundsLo.z);
        EXPECT_GE(hi.x, mesh.boundsHi.x);
        EXPECT_GE(hi.y, mesh.boundsHi.y);
        EXPECT_GE(hi.z, mesh.boundsHi.z);
    }
}

TEST(SkinnedMeshTest, NoBoundsFromJointsWithAValueThatIsNotFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float position;  // the first vertex's x
        float matrix;    // the first joint's translation x
        bool bounded;
    } cases[] = {
        {"finite", 0.5f, 0.5f, true},
        {"NaN position", kNaN, 0.5f, false},
        {"infinite position", inf, 0.5f, false},
        {"NaN in a matrix", 0.5f, kNaN, false},
        {"infinite matrix", 0.5f, -inf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture f = runsOfJoints();
        // The vertex hangs on joint 0, the one whose matrix is altered below.
        f.vertices[0].position[0] = c.position;
        BuiltMesh built;
        ASSERT_TRUE(built.build(f));
        built.prototype.composeJointMatrices();
        // Written after composing, which would overwrite it. Element 12 is the translation along
        // x; a single value that is not finite there is enough to give no box.
        built.prototype.poses[0].absolute.m[12] = c.matrix;
        Vec3 lo, hi;
        EXPECT_EQ(built.prototype.boundsFromJoints(lo, hi), c.bounded);
    }
    SkinnedMesh welded;
    // Having vertices is not enough: adding them one by one gives the mesh nothing to bound the
    // joints with.
    welded.addVertex({0, 0, 0}, {0, 0, 1}, 0, 0, -1);
    Vec3 lo, hi;
    EXPECT_FALSE(welded.boundsFromJoints(lo, hi));  // no bind pose
}

}  // namespace
}  // namespace es
