// A model read by assimp for kvrpack import, with what the three importers share: the options,
// the model's textures found safely and turned into pack entries, base colours, and the meshes'
// placement in the scene.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/Image.h"
#include "assetgen/MeshBuilder.h"

namespace es {

struct ToolPlatform;
struct PackWriter;
struct Ms3dModel;

struct ImportOptions {
    bool hasScale = false;
    float scale = 1.0f;
    std::vector<std::string> buildings, scenery, translucent;  // lower-case words
    std::string image;                                         // sky without a model
    std::vector<std::pair<std::string, std::string>> clips;    // clip name, source animation
    std::string mouth;
    bool allowOutside = false;  // textures may lie outside the model's folder
};

// A texture ready to be a pack entry, and how it came about.
struct ImportedTexture {
    uint32_t type = 0;
    uint32_t alphaMode = 0;
    std::vector<unsigned char> bytes;
    bool converted = false;  // create's conversions changed the picture
};

// A mesh's vertices placed in the pack model's space, with the joint of each (empty: none).
struct PlacedMesh {
    std::vector<aiVector3D> positions;
    std::vector<aiVector3D> normals;
    std::vector<int8_t> bones;
};

struct ImportSource {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    std::string path;
    std::filesystem::path folder;  // the model's folder, as textures are found from it
    bool allowOutside = false;
    std::vector<std::string> refused;  // files of the model's own it was not let read

    // Reads the model, opening only files in its folder and below unless allowOutside; returns the
    // exit code, with the reason reported.
    int open(const std::string& modelPath, bool skinned);
    std::string materialName(uint32_t material) const;
    // glTF's base colour factor, else the diffuse colour (OBJ's Kd); white when neither is set.
    Colour baseColour(uint32_t material) const;
    // A grid of every material's base colour, 4 pixels a cell, power-of-two sides, and the centre
    // of each material's cell, for meshes that are coloured rather than textured.
    Image palette(std::vector<Uv>& centres) const;
    bool textured(uint32_t material) const;
    // "MODEL: the meshes hold N vertices and M triangles; ..." when they are too many.
    std::string tooLarge() const;
    // Appends the mesh's triangles to the builder's current group, texture coordinates from the
    // mesh's first set (t = 1 - v, down the picture) or `fixedUv` for all. Returns the exit code:
    // the model may not pass the 65535 vertices or triangles an MS3D model holds, nor hold
    // coordinates that are not finite.
    int append(MeshBuilder& builder, const aiMesh* mesh, const PlacedMesh& placed,
               const Uv* fixedUv = nullptr) const;
    // 1 for opaque, less for a material one sees through (opacity, or glTF's blend mode).
    float opacity(uint32_t material) const;
    // The material's base-colour texture as a pack entry. `found` is false (and the code 0) for a
    // material without one. References are taken relative to the model's folder; one that leads
    // out of it (through "..", an absolute path or a link) is refused unless allowOutside, and then
    // the same file name is looked for in the model's folder.
    int texture(uint32_t material, ToolPlatform& platform, ImportedTexture& out, bool& found);

private:
    int readReference(const std::string& reference, const std::string& label,
                      std::vector<unsigned char>& bytes, std::string& name);
};

// A plain texture of one colour (32 bits when `alpha` is below 1), 8 x 8 pixels.
ImportedTexture plainTexture(Colour colour, float alpha);
// A TGA entry of the picture, stored bottom row first.
bool tgaTexture(const Image& image, ImportedTexture& out);
// The node's transform down from the scene's root.
aiMatrix4x4 globalTransform(const aiNode* node);
// "node", "node/mesh" (a node of several meshes), "mesh" or "mesh N", cut to fit a 32-byte MS3D
// name.
std::string meshLabel(const aiNode* node, const aiMesh* mesh, uint32_t index);
// Whether the mesh holds triangles: every polygon is made triangles and every mesh holds one
// kind of primitive, so points and lines, which have no place in a pack, are meshes of their own.
bool ofTriangles(const aiMesh* mesh);
// Lower-case copy.
std::string lowered(std::string text);
// Whether any of `words` occurs in `text` (both lower case).
bool containsAny(const std::string& text, const std::vector<std::string>& words);
// Appends vertex `v` by `transform`, then times `scale`; its normal by the inverse transpose.
void placeVertex(const aiMesh* mesh, uint32_t v, const aiMatrix4x4& transform, float scale,
                 PlacedMesh& placed);
// Every vertex by `transform`, then times `scale`; normals by the transform's inverse transpose.
PlacedMesh placeMesh(const aiMesh* mesh, const aiMatrix4x4& transform, float scale);
// The model's groups, materials and joints as an MS3D entry, added first to `pack`.
bool addModel(PackWriter& pack, Ms3dModel& model);
// Writes the pack to a scratch file beside `outPath`, checks it with check --as `role`, and
// moves it into place only when the saver would load it. Returns the exit code.
int writeCheckedPack(const PackWriter& pack, const std::string& outPath, const std::string& role,
                     ToolPlatform& platform);

}  // namespace es
