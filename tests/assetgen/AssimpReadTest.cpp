// An outside MS3D reader (assimp) reads the generated dragon and city models and finds what our
// reader finds. assimp makes one mesh per group and gives every triangle corner its own vertex
// (MS3D keeps normals and texture coordinates per corner); joined again by equal position,
// normal and texture coordinates they must come to our welded count. Its bones are the joints
// that carry vertices, and its animation has one channel per joint that has keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "assetgen/PackFixture.h"

namespace es::test {
namespace {

struct Counts {
    size_t triangles = 0;
    size_t vertices = 0;
    std::set<std::string> bones;
};

bool readWithAssimp(const std::vector<unsigned char>& bytes, unsigned flags, Counts& counts) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, "ms3d");
    if (!scene) return false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        counts.triangles += mesh->mNumFaces;
        counts.vertices += mesh->mNumVertices;
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            if (mesh->mBones[b]->mNumWeights > 0)
                counts.bones.insert(mesh->mBones[b]->mName.C_Str());
        }
    }
    return true;
}

// Corners equal in position, normal and texture coordinates, counted once per group.
size_t weldedPerGroup(const Ms3dModel& model) {
    size_t total = 0;
    for (int32_t g = 0; g < model.numGroups; ++g) {
        std::set<std::tuple<float, float, float, float, float, float, float, float>> unique;
        for (int32_t i = 0; i < model.groups[g].numTriangles; ++i) {
            const Ms3dTriangle& tri = model.triangles[model.groups[g].triangleIndices[i]];
            for (int k = 0; k < 3; ++k) {
                const float* p = model.vertices[tri.vertexIndices[k]].position;
                const float* n = tri.vertexNormals[k];
                unique.insert({p[0], p[1], p[2], n[0], n[1], n[2], tri.s[k], tri.t[k]});
            }
        }
        total += unique.size();
    }
    return total;
}

class AssimpRead : public ::testing::TestWithParam<const char*> {};

TEST_P(AssimpRead, FindsOurTrianglesVerticesAndJoints) {
    RecordingPlatform platform;
    ShippedPack pack;
    ASSERT_TRUE(loadShippedPack(GetParam(), platform, pack))
        << GetParam() << " in " << shippedData();
    const Ms3dModel& model = pack.model;

    Counts corners;
    ASSERT_TRUE(readWithAssimp(pack.bytes[0], 0, corners));
    EXPECT_EQ(corners.triangles, model.numTriangles);
    EXPECT_EQ(corners.vertices, 3u * model.numTriangles);

    Counts joined;
    ASSERT_TRUE(readWithAssimp(pack.bytes[0], aiProcess_JoinIdenticalVertices, joined));
    EXPECT_EQ(joined.triangles, model.numTriangles);
    EXPECT_EQ(joined.vertices, weldedPerGroup(model));

    std::set<std::string> carrying;
    for (int32_t i = 0; i < model.numVertices; ++i) {
        if (model.vertices[i].boneId >= 0)
            carrying.insert(model.joints[model.vertices[i].boneId].name);
    }
    EXPECT_EQ(corners.bones, carrying);

    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFileFromMemory(pack.bytes[0].data(), pack.bytes[0].size(), 0, "ms3d");
    ASSERT_NE(scene, nullptr);
    if (model.numJoints > 0) {
        ASSERT_EQ(scene->mNumAnimations, 1u);
        uint32_t keyed = 0;
        for (int32_t j = 0; j < model.numJoints; ++j) {
            keyed +=
                model.joints[j].numKeyFramesRot + model.joints[j].numKeyFramesTrans > 0 ? 1 : 0;
        }
        EXPECT_EQ(scene->mAnimations[0]->mNumChannels, keyed);
        for (int32_t j = 0; j < model.numJoints; ++j) {
            EXPECT_NE(scene->mRootNode->FindNode(model.joints[j].name), nullptr)
                << model.joints[j].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, AssimpRead, ::testing::Values("d.kvr", "c.kvr", "b1.kvr"));

}  // namespace
}  // namespace es::test
