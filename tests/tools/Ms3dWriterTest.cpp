#include "packwriter/Ms3dWriter.h"

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/anim.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>
#include <sstream>
#include <string>

#include "assets/Ms3dModel.h"
#include "support/RecordingPlatform.h"
#include "support/SampleModel.h"

namespace es {
namespace {

std::istringstream streamOf(const std::vector<unsigned char>& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

TEST(Ms3dWriter, SampleModelReadsBackFieldForField) {
    Ms3dModel model;
    buildSampleModel(model);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(writeMs3d(model, bytes));

    // Header, then each section's count and records at the sizes the format fixes.
    const size_t groups = (1 + 32 + 2 + 2 * 2 + 1) + (1 + 32 + 2 + 1 * 2 + 1);
    const size_t joints = 3 * 93 + (2 + 1 + 0 + 3 + 1 + 0) * 16;
    EXPECT_EQ(14 + 2 + 4 * 15 + 2 + 3 * 70 + 2 + groups + 2 + 2 * 361 + 12 + 2 + joints,
              bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), "MS3D000000\x04\0\0\0", 14));

    test::RecordingPlatform recorder;
    std::istringstream stream = streamOf(bytes);
    Ms3dModel back;
    ASSERT_TRUE(back.read(stream));
    EXPECT_TRUE(recorder.messages.empty());
    expectSameModel(model, back);
    EXPECT_NEAR(4166.667f, back.totalTime, 1e-3f);
    EXPECT_EQ(-1, back.groups[1].materialIndex);
    EXPECT_EQ(-1, back.vertices[0].boneId);
}

TEST(Ms3dWriter, EmptyModelIsHeaderCountsAndAnimationValues) {
    Ms3dModel model;
    model.animationFps = 30.0f;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(writeMs3d(model, bytes));
    ASSERT_EQ(14u + 4 * 2 + 12 + 2, bytes.size());

    test::RecordingPlatform recorder;
    std::istringstream stream = streamOf(bytes);
    Ms3dModel back;
    ASSERT_TRUE(back.read(stream));
    expectSameModel(model, back);
    EXPECT_EQ(0, back.numJoints);
    // Nothing is left over after the joint count.
    EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());
}

TEST(Ms3dWriter, RefusesCountsWithoutTheirArrays) {
    struct Case {
        const char* name;
        void (*damage)(Ms3dModel&);
    };
    const Case cases[] = {
        {"vertices",
         [](Ms3dModel& m) {
             delete[] m.vertices;
             m.vertices = nullptr;
         }},
        {"group indices",
         [](Ms3dModel& m) {
             delete[] m.groups[0].triangleIndices;
             m.groups[0].triangleIndices = nullptr;
         }},
        {"rotation keys",
         [](Ms3dModel& m) {
             delete[] m.joints[0].keyFramesRot;
             m.joints[0].keyFramesRot = nullptr;
         }},
        {"translation keys",
         [](Ms3dModel& m) {
             delete[] m.joints[1].keyFramesTrans;
             m.joints[1].keyFramesTrans = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ms3dModel model;
        buildSampleModel(model);
        c.damage(model);
        std::vector<unsigned char> bytes{1, 2, 3};
        EXPECT_FALSE(writeMs3d(model, bytes));
        EXPECT_TRUE(bytes.empty());
    }
}

// An outside MS3D reader takes the same bytes: groups as meshes, materials, and the joints'
// keyframes as one animation.
TEST(Ms3dWriter, OutsideReaderAcceptsTheFile) {
    Ms3dModel model;
    buildSampleModel(model);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(writeMs3d(model, bytes));

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "ms3d");
    ASSERT_NE(nullptr, scene) << importer.GetErrorString();
    ASSERT_EQ(2u, scene->mNumMeshes);
    EXPECT_EQ(2u * 3, scene->mMeshes[0]->mNumVertices);
    EXPECT_EQ(1u * 3, scene->mMeshes[1]->mNumVertices);
    // The group without a material gets the reader's default one.
    ASSERT_LT(scene->mMeshes[0]->mMaterialIndex, scene->mNumMaterials);
    aiString name;
    scene->mMaterials[scene->mMeshes[0]->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
    EXPECT_STREQ("skin", name.C_Str());
    ASSERT_EQ(1u, scene->mNumAnimations);
    const aiAnimation* animation = scene->mAnimations[0];
    ASSERT_EQ(3u, animation->mNumChannels);
    EXPECT_STREQ("root", animation->mChannels[0]->mNodeName.C_Str());
    EXPECT_EQ(2u, animation->mChannels[0]->mNumRotationKeys);
    EXPECT_EQ(3u, animation->mChannels[1]->mNumPositionKeys);
}

}  // namespace
}  // namespace es
