// A small glTF 2.0 writer for test fixtures: a JSON file and one binary buffer beside it, with
// nodes, triangle meshes (positions, normals, texture coordinates, joints and weights), skins,
// materials (base colour factor and texture) and rotation animations.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace es {

struct GltfMesh {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> uvs;              // empty: none
    std::vector<std::array<unsigned short, 4>> joints;  // skin joint indices; empty: none
    std::vector<std::array<float, 4>> weights;
    std::vector<unsigned short> indices;
    int material = -1;
};

struct GltfNode {
    std::string name;
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w
    std::vector<int> children;
    int mesh = -1;
    int skin = -1;
};

struct GltfMaterial {
    std::string name;
    std::array<float, 4> baseColour{1, 1, 1, 1};
    std::string textureUri;  // empty: no texture
};

struct GltfRotationTrack {
    std::string animation;  // one animation per track
    int node = 0;
    std::vector<float> times;
    std::vector<std::array<float, 4>> rotations;
};

struct GltfScene {
    std::vector<GltfNode> nodes;
    std::vector<int> roots;
    std::vector<GltfMesh> meshes;
    std::vector<GltfMaterial> materials;
    std::vector<int> skinJoints;                      // one skin; empty for none
    std::vector<std::array<float, 16>> inverseBinds;  // column-major, one per skin joint
    std::vector<GltfRotationTrack> tracks;

    // Writes `path` (.gltf) and its buffer `path` + ".bin"; false when a file cannot be written.
    bool write(const std::string& path) const;
};

// A column-major translation matrix.
std::array<float, 16> translationMatrix(float x, float y, float z);

}  // namespace es
