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

    for (uint16_t i = 0; i < e.numVertices; ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        EXPECT_EQ(e.vertices[i].flags, a.vertices[i].flags);
        EXPECT_EQ(e.vertices[i].referenceCount, a.vertices[i].referenceCount);
        EXPECT_EQ(e.vertices[i].boneId, a.vertices[i].boneId);
        expectSameFloats(e.vertices[i].position, a.vertices[i].position, "position");
    }
    for (uint16_t i = 0; i < e.numTriangles; ++i) {
        SCOPED_TRACE(testing::Message() << "triangle " << i);
        const Ms3dTriangle& et = e.triangles[i];
        const Ms3dTriangle& at = a.triangles[i];
        EXPECT_EQ(et.flags, at.flags);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(et.vertexIndices[k], at.vertexIndices[k]);
            expectSameFloats(et.vertexNormals[k], at.vertexNormals[k], "normal");
        }
        expectSameFloats(et.s, at.s, "s");
        expectSameFloats(et.t, at.t, "t");
        EXPECT_EQ(et.smoothingGroup, at.smoothingGroup);
        EXPECT_EQ(et.groupIndex, at.groupIndex);
    }
    for (uint16_t i = 0; i < e.numGroups; ++i) {
        SCOPED_TRACE(testing::Message() << "group " << i);
        const Ms3dGroup& eg = e.groups[i];
        const Ms3dGroup& ag = a.groups[i];
        EXPECT_EQ(eg.flags, ag.flags);
        expectSameBytes(eg.name, ag.name, "name");
        ASSERT_EQ(eg.numTriangles, ag.numTriangles);
        for (uint16_t k = 0; k < eg.numTriangles; ++k)
            EXPECT_EQ(eg.triangleIndices[k], ag.triangleIndices[k]);
        EXPECT_EQ(eg.materialIndex, ag.materialIndex);
    }
    for (uint16_t i = 0; i < e.numMaterials; ++i) {
        SCOPED_TRACE(testing::Message() << "material " << i);
        const Ms3dMaterial& em = e.materials[i];
        const Ms3dMaterial& am = a.materials[i];
        expectSameBytes(em.name, am.name, "name");
        expectSameFloats(em.ambient, am.ambient, "ambient");
        expectSameFloats(em.diffuse, am.diffuse, "diffuse");
        expectSameFloats(em.specular, am.specular, "specular");
        expectSameFloats(em.emissive, am.emissive, "emissive");
        EXPECT_EQ(em.shininess, am.shininess);
        EXPECT_EQ(em.transparency, am.transparency);
        EXPECT_EQ(em.mode, am.mode);
        expectSameBytes(em.texture, am.texture, "texture");
        expectSameBytes(em.alphamap, am.alphamap, "alphamap");
    }
    for (uint16_t i = 0; i < e.numJoints; ++i) {
        SCOPED_TRACE(testing::Message() << "joint " << i);
        const Ms3dJoint& ej = e.joints[i];
        const Ms3dJoint& aj = a.joints[i];
        EXPECT_EQ(ej.flags, aj.flags);
        expectSameBytes(ej.name, aj.name, "name");
        expectSameBytes(ej.parentName, aj.parentName, "parentName");
        expectSameFloats(ej.rotation, aj.rotation, "rotation");
        expectSameFloats(ej.position, aj.position, "position");
        ASSERT_EQ(ej.numKeyFramesRot, aj.numKeyFramesRot);
        ASSERT_EQ(ej.numKeyFramesTrans, aj.numKeyFramesTrans);
        expectSameKeys(ej.keyFramesRot, aj.keyFramesRot, ej.numKeyFramesRot, "rotation keys");
        expectSameKeys(ej.keyFramesTrans, aj.keyFramesTrans, ej.numKeyFramesTrans,
                       "translation keys");
    }
}

}  // namespace es
