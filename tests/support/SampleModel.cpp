#include "support/SampleModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace es {

namespace {

template <size_t N>
void expectSameFloats(const float (&expected)[N], const float (&actual)[N], const char* what) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(expected[i], actual[i]) << what << "[" << i << "]";
}

template <size_t N>
void expectSameBytes(const char (&expected)[N], const char (&actual)[N], const char* what) {
    EXPECT_EQ(0, std::memcmp(expected, actual, N)) << what;
}

void expectSameKeys(const Ms3dKeyframe* expected, const Ms3dKeyframe* actual, uint16_t count,
                    const char* what) {
    for (uint16_t k = 0; k < count; ++k) {
        EXPECT_EQ(expected[k].time, actual[k].time) << what << " key " << k;
        expectSameFloats(expected[k].value, actual[k].value, what);
    }
}

void expectSame(const Ms3dVertex& e, const Ms3dVertex& a) {
    EXPECT_EQ(e.flags, a.flags);
    EXPECT_EQ(e.referenceCount, a.referenceCount);
    EXPECT_EQ(e.boneId, a.boneId);
    expectSameFloats(e.position, a.position, "position");
}

void expectSame(const Ms3dTriangle& e, const Ms3dTriangle& a) {
    EXPECT_EQ(e.flags, a.flags);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(e.vertexIndices[k], a.vertexIndices[k]);
        expectSameFloats(e.vertexNormals[k], a.vertexNormals[k], "normal");
    }
    expectSameFloats(e.s, a.s, "s");
    expectSameFloats(e.t, a.t, "t");
    EXPECT_EQ(e.smoothingGroup, a.smoothingGroup);
    EXPECT_EQ(e.groupIndex, a.groupIndex);
}

void expectSame(const Ms3dGroup& e, const Ms3dGroup& a) {
    EXPECT_EQ(e.flags, a.flags);
    expectSameBytes(e.name, a.name, "name");
    ASSERT_EQ(e.numTriangles, a.numTriangles);
    for (uint16_t k = 0; k < e.numTriangles; ++k)
        EXPECT_EQ(e.triangleIndices[k], a.triangleIndices[k]);
    EXPECT_EQ(e.materialIndex, a.materialIndex);
}

void expectSame(const Ms3dMaterial& e, const Ms3dMaterial& a) {
    expectSameBytes(e.name, a.name, "name");
    expectSameFloats(e.ambient, a.ambient, "ambient");
    expectSameFloats(e.diffuse, a.diffuse, "diffuse");
    expectSameFloats(e.specular, a.specular, "specular");
    expectSameFloats(e.emissive, a.emissive, "emissive");
    EXPECT_EQ(e.shininess, a.shininess);
    EXPECT_EQ(e.transparency, a.transparency);
    EXPECT_EQ(e.mode, a.mode);
    expectSameBytes(e.texture, a.texture, "texture");
    expectSameBytes(e.alphamap, a.alphamap, "alphamap");
}

void expectSame(const Ms3dJoint& e, const Ms3dJoint& a) {
    EXPECT_EQ(e.flags, a.flags);
    expectSameBytes(e.name, a.name, "name");
    expectSameBytes(e.parentName, a.parentName, "parentName");
    expectSameFloats(e.rotation, a.rotation, "rotation");
    expectSameFloats(e.position, a.position, "position");
    ASSERT_EQ(e.numKeyFramesRot, a.numKeyFramesRot);
    ASSERT_EQ(e.numKeyFramesTrans, a.numKeyFramesTrans);
    expectSameKeys(e.keyFramesRot, a.keyFramesRot, e.numKeyFramesRot, "rotation keys");
    expectSameKeys(e.keyFramesTrans, a.keyFramesTrans, e.numKeyFramesTrans, "translation keys");
}

// Record i of `expected` against record i of `actual`, each failure naming the record.
template <typename Record>
void expectSameRecords(const Record* expected, const Record* actual, uint16_t count,
                       const char* what) {
    for (uint16_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << what << " " << i);
        expectSame(expected[i], actual[i]);
    }
}

}  // namespace

test::ModelFixture sampleModel() {
    test::ModelFixture f;
    const int8_t bones[4] = {-1, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        f.vertex(0.1f * static_cast<float>(i) - 1.5f, -2.25f * static_cast<float>(i),
                 1e-3f + static_cast<float>(i * i), bones[i]);
        f.vertices[i].flags = static_cast<uint8_t>(i);
        f.vertices[i].referenceCount = static_cast<uint8_t>(3 - i);
    }

    const uint16_t corners[3][3] = {{0, 1, 2}, {2, 1, 3}, {3, 0, 2}};
    for (int i = 0; i < 3; ++i) {
        const uint16_t index = f.triangle(corners[i][0], corners[i][1], corners[i][2]);
        Ms3dTriangle& t = f.triangles[index];
        t.flags = static_cast<uint16_t>(0x0100 * i + 7);
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c)
                t.vertexNormals[k][c] = 0.577f * static_cast<float>(c - k) + 0.01f * i;
            t.s[k] = 0.25f * static_cast<float>(k) + 0.125f * i;
            t.t[k] = 1.0f - 0.3f * static_cast<float>(k);
        }
        t.smoothingGroup = static_cast<uint8_t>(i + 1);
        t.groupIndex = static_cast<uint8_t>(i == 2 ? 1 : 0);
    }

    f.groups = {{0, {0, 1}, "body", 0},
                {-1, {2}, "wings_and_a_name_of_32_bytes_xyz", 2}};  // fills the whole field

    for (int i = 0; i < 2; ++i) {
        Ms3dMaterial mat{};
        test::ModelFixture::setName(mat.name, i == 0 ? "skin" : "eyes");
        for (int c = 0; c < 4; ++c) {
            mat.ambient[c] = 0.1f * static_cast<float>(c + i);
            mat.diffuse[c] = 0.2f * static_cast<float>(c) + 0.05f;
            mat.specular[c] = 0.3f + 0.01f * static_cast<float>(c);
            mat.emissive[c] = static_cast<float>(c == 3);
        }
        mat.shininess = 12.5f + static_cast<float>(i);
        mat.transparency = 1.0f - 0.25f * static_cast<float>(i);
        mat.mode = i == 0 ? 128 : 1;
        test::ModelFixture::setName(mat.texture, i == 0 ? "skin.tga" : "");
        test::ModelFixture::setName(mat.alphamap, i == 0 ? "" : "eyes_alpha.tga");
        f.materials.push_back(mat);
    }

    f.animationFps = 24.0f;
    f.totalFrames = 100;

    const char* names[3] = {"root", "neck", "tail"};
    const char* parents[3] = {"", "root", "root"};
    const uint16_t rotKeys[3] = {2, 0, 1};
    const uint16_t transKeys[3] = {1, 3, 0};
    f.joints.resize(3);
    for (int i = 0; i < 3; ++i) {
        test::FixtureJoint& j = f.joints[i];
        j.flags = static_cast<uint8_t>(8 * i);
        j.name = names[i];
        j.parent = parents[i];
        for (int c = 0; c < 3; ++c) {
            j.rotation[c] = -0.5f + 0.3f * static_cast<float>(c + i);
            j.position[c] = 2.0f * static_cast<float>(i) - static_cast<float>(c);
        }
        for (uint16_t k = 0; k < rotKeys[i]; ++k) {
            j.rotationKeys.push_back({static_cast<float>(k) / 24.0f, {}});
            for (int c = 0; c < 3; ++c)
                j.rotationKeys.back().value[c] = 0.1f * static_cast<float>(k + c) - 0.7f;
        }
        for (uint16_t k = 0; k < transKeys[i]; ++k) {
            j.translationKeys.push_back({0.5f * static_cast<float>(k) + 1.0f / 3.0f, {}});
            for (int c = 0; c < 3; ++c)
                j.translationKeys.back().value[c] =
                    static_cast<float>(k) - 0.2f * static_cast<float>(c);
        }
    }
    return f;
}

void buildSampleModel(Ms3dModel& m) { sampleModel().build(m); }

void expectSameModel(const Ms3dModel& e, const Ms3dModel& a) {
    ASSERT_EQ(e.numVertices, a.numVertices);
    ASSERT_EQ(e.numTriangles, a.numTriangles);
    ASSERT_EQ(e.numGroups, a.numGroups);
    ASSERT_EQ(e.numMaterials, a.numMaterials);
    ASSERT_EQ(e.numJoints, a.numJoints);
    EXPECT_EQ(e.totalFrames, a.totalFrames);
    EXPECT_EQ(e.animationFps, a.animationFps);
    EXPECT_EQ(e.totalTime, a.totalTime);

    expectSameRecords(e.vertices, a.vertices, e.numVertices, "vertex");
    expectSameRecords(e.triangles, a.triangles, e.numTriangles, "triangle");
    expectSameRecords(e.groups, a.groups, e.numGroups, "group");
    expectSameRecords(e.materials, a.materials, e.numMaterials, "material");
    expectSameRecords(e.joints, a.joints, e.numJoints, "joint");
}

}  // namespace es
