// kvrpack import --as sky: a dome model and its textures, or a picture alone on the dome the
// generator makes for the shipped sky. The saver shows the sky at 500 times its size, so a model
// is fitted to the shipped dome's radius unless --scale says otherwise.
#include <cmath>
#include <cstdio>

#include "assetgen/Sky.h"
#include "assets/Ms3dModel.h"
#include "assets/PackFile.h"
#include "kvrpack/Import.h"
#include "kvrpack/ImageEntry.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/TextOut.h"
#include "packwriter/FileBytes.h"
#include "packwriter/PackWriter.h"

namespace es {

namespace {

// Makes the pack without a model file: the picture becomes the only texture, and the mesh comes
// from buildSkyModel. The dome is made only after the picture has been read and converted, so a
// bad picture fails first.
int pictureOnDome(const ImportOptions& options, const std::string& out, ToolPlatform& platform) {
    ImportedTexture texture;
    if (!readFileBytes(options.image, texture.bytes))
        return fail(kExitUsage, options.image + ": cannot be read");
    const std::string extension =
        lowered(std::filesystem::path(options.image).extension().string());
    // A first guess from the name alone; convertImage takes both the bytes and the type and may
    // change either.
    texture.type = extension == ".tga" ? kEntryTga : kEntryCompressed;
    if (int code = convertImage(options.image, 0, platform, texture.bytes, texture.type))
        return code;
    Ms3dModel model;
    PackWriter pack;
    if (!buildSkyModel(model) || !addModel(pack, model))
        return fail(kExitInvalid, out + ": the dome cannot be made");
    pack.add(texture.type, 0, std::move(texture.bytes));
    std::printf("%s on the generated dome (radius %s, shown 500 times as large)\n",
                options.image.c_str(), decimal(kSkyRadius).c_str());
    return writeCheckedPack(pack, out, "sky", platform);
}

}  // namespace

int importSky(const std::string& modelPath, const ImportOptions& options, const std::string& out,
              ToolPlatform& platform) {
    // Both empty and both given compare equal, so this one test refuses neither and both, leaving
    // exactly one source.
    if (modelPath.empty() == options.image.empty())
        return usageError("import --as sky needs either a model or --image PICTURE");
    if (!options.image.empty()) return pictureOnDome(options, out, platform);

    ImportSource source;
    // Must be set before open, which hands the flag to the file filter it installs.
    source.allowOutside = options.allowOutside;
    if (int code = source.open(modelPath, false)) return code;
    // One mesh at one node. The mesh pointer belongs to the scene inside source, so it must not
    // outlive source.
    struct Placed {
        const aiMesh* mesh;
        aiMatrix4x4 transform;
        std::string name;
    };
    std::vector<Placed> meshes;
    float radius = 0.0f;
    // The node tree is walked with an explicit stack. A mesh that two nodes refer to is gathered
    // twice, each time with that node's own transform.
    std::vector<const aiNode*> pending = {source.scene->mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        for (uint32_t c = 0; c < node->mNumChildren; ++c) pending.push_back(node->mChildren[c]);
        for (uint32_t i = 0; i < node->mNumMeshes; ++i) {
            const aiMesh* mesh = source.scene->mMeshes[node->mMeshes[i]];
            if (!ofTriangles(mesh)) continue;
            const aiMatrix4x4 transform = globalTransform(node);
            // The radius is the greatest distance of a placed vertex from the origin, still
            // without scale, because the scale is derived from it below.
            for (uint32_t v = 0; v < mesh->mNumVertices; ++v)
                radius = std::max(radius, (transform * mesh->mVertices[v]).Length());
            meshes.push_back({mesh, transform, meshLabel(node, mesh, node->mMeshes[i])});
        }
    }
    float scale = options.scale;
    // A model reaching 250 units gets kSkyRadius / 250 and so ends at exactly kSkyRadius. With no
    // extent at all the factor is 1, which avoids a division by zero.
    if (!options.hasScale) scale = radius > 0.0f ? kSkyRadius / radius : 1.0f;
    std::printf(
        "%s: scale %s, so the dome's radius is %s (the saver shows it 500 times as "
        "large; the shipped dome's is %s)\n",
        modelPath.c_str(), decimal(scale).c_str(), decimal(radius * scale).c_str(),
        decimal(kSkyRadius).c_str());

    // The saver draws only front faces, and the sky is seen from inside: a model whose faces
    // mostly look outwards (a sphere or box as modellers make them) is turned inside out.
    std::vector<PlacedMesh> shapes;
    size_t outwards = 0, faces = 0;
    for (const Placed& placed : meshes) {
        shapes.push_back(placeMesh(placed.mesh, placed.transform, scale));
        const std::vector<aiVector3D>& p = shapes.back().positions;
        for (uint32_t f = 0; f < placed.mesh->mNumFaces; ++f) {
            const aiFace& face = placed.mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;
            const aiVector3D a = p[face.mIndices[0]], b = p[face.mIndices[1]],
                             c = p[face.mIndices[2]];
            ++faces;
            // The cross product is the face normal and a + b + c points from the origin towards
            // the face's middle. For (1,0,0), (0,1,0), (0,0,1) the normal is (1,1,1) and the
            // product 3, so the face looks outwards. Flat or edge-on faces give 0 and do not
            // count.
            if (((b - a) ^ (c - a)) * (a + b + c) > 0.0f) ++outwards;
        }
    }
    MeshBuilder builder;
    // A strict majority is needed: 4 of 6 faces turn the sky, 3 of 6 do not. It has to be set
    // before the first triangle is appended.
    builder.mirrored = outwards * 2 > faces;
    if (builder.mirrored) {
        std::printf(
            "%s: %zu of %zu faces look outwards: the sky is turned inside out, as it "
            "is seen from within\n",
            modelPath.c_str(), outwards, faces);
        for (PlacedMesh& shape : shapes) {
            // append copies these normals as they stand, so they are reversed here to point
            // inwards too.
            for (aiVector3D& normal : shape.normals) normal = -normal;
        }
    }
    // One material per source material, in source order: the sky binds each group's own.
    for (size_t i = 0; i < meshes.size(); ++i) {
        const Placed& placed = meshes[i];
        builder.beginGroup(placed.name, static_cast<int8_t>(placed.mesh->mMaterialIndex));
        // The group stores its material as an int8_t, which ends at 127; index 128 would become
        // -128.
        if (placed.mesh->mMaterialIndex >= 128)
            return fail(kExitInvalid,
                        modelPath + ": more than 128 materials, the most a group can name");
        if (int code = source.append(builder, placed.mesh, shapes[i])) return code;
    }
    PackWriter pack;
    std::vector<ImportedTexture> textures;
    size_t converted = 0;
    // Each source material yields one model material and one texture, even if no mesh uses it.
    // Skipping one would shift the later ones away from the indices the groups hold.
    for (uint32_t m = 0; m < source.scene->mNumMaterials && m < 128; ++m) {
        ModelMaterial material;
        material.name = source.materialName(m).substr(0, 31);
        material.ambient = material.diffuse = Colour{1.0f, 1.0f, 1.0f};
        builder.materials.push_back(material);
        ImportedTexture texture;
        bool found = false;
        if (int code = source.texture(m, platform, texture, found)) return code;
        // A material without a picture gets a small image of its base colour, since the model
        // material itself stays white.
        if (!found) texture = plainTexture(source.baseColour(m), 1.0f);
        converted += texture.converted ? 1 : 0;
        textures.push_back(std::move(texture));
    }
    Ms3dModel model;
    if (!builder.toStillModel(model) || !addModel(pack, model))
        return fail(kExitInvalid, source.tooLarge());
    // Textures go in after the model and in material order, so that texture m belongs to material
    // m.
    for (ImportedTexture& texture : textures) pack.add(texture.type, 0, std::move(texture.bytes));
    std::printf("%s → %s; %s, %zu converted\n", counted(meshes.size(), "mesh", "meshes").c_str(),
                counted(meshes.size(), "group").c_str(),
                counted(textures.size(), "texture").c_str(), converted);
    return writeCheckedPack(pack, out, "sky", platform);
}

}  // namespace es
