/*
 * Reads a model through assimp, turns its meshes and materials into the parts of an MS3D model and
 * its textures, and writes the finished pack once it has passed a check. ImportSource::open must
 * succeed first, since the other methods read the scene it loads, and allowOutside must be set
 * before that. Geometry then goes from a node's globalTransform through placeMesh to append, which
 * adds to a MeshBuilder shared by all the meshes of a model. Pictures come from the scene or from
 * disk and leave as TGA or compressed entries. Functions that return int give an exit code, where
 * kExitOk means success, and report failures through fail.
 */
#include "kvrpack/ImportSource.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/PackFile.h"
#include "kvrpack/ImageEntry.h"
#include "kvrpack/ImageProbe.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PackDiagnosis.h"
#include "kvrpack/TextOut.h"
#include "packwriter/FileBytes.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"

namespace es {

namespace {

// Whether `inner`, made canonical, lies in the canonical `folder` or below it.
bool inside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
    // Both paths are made canonical first, so links and ".." steps are resolved before they are
    // compared. An error in either counts as outside.
    std::error_code error;
    const std::filesystem::path a = std::filesystem::weakly_canonical(inner, error);
    if (error) return false;
    const std::filesystem::path b = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    // From /m/sky, /m/sky/tex/a.png gives tex/a.png and is inside, while /m/b.png gives ../b.png
    // and is not. An empty result means that no relative path exists, for instance between two
    // drives.
    const std::filesystem::path relative = a.lexically_relative(b);
    return !relative.empty() && *relative.begin() != "..";
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// regular file.
bool regularFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// The entry kind of a picture file: by its signature for JPEG and PNG, by its name for TGA.
bool pictureType(const std::vector<unsigned char>& bytes, const std::string& name, uint32_t& type) {
    // The content wins over the name: a PNG called sky.tga is still stored as compressed. An empty
    // kind means that the signature was not recognised.
    if (*pictureKind(bytes.data(), bytes.size()) != '\0') {
        type = kEntryCompressed;
        return true;
    }
    if (lowered(std::filesystem::path(name).extension().string()) == ".tga") {
        type = kEntryTga;
        return true;
    }
    return false;
}

// The model's own files (buffers, material libraries, skeletons) open through this: only what
// lies in the model's folder or below unless the user allows more, and nothing for writing.
class FolderFiles final : public Assimp::DefaultIOSystem {
public:
    // Keeps a reference to the caller's list, so that list must live as long as this handler does.
    FolderFiles(const std::filesystem::path& root, bool anywhere, std::vector<std::string>& out)
        : folder(root), allowOutside(anywhere), refused(out) {}
    bool Exists(const char* file) const override {
        return allowed(file) && DefaultIOSystem::Exists(file);
    }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        // Any mode that could write, append or update is turned away, even inside the folder or
        // with allowOutside set.
        if (std::strpbrk(mode, "wa+")) return nullptr;
        if (!allowed(file)) {
            // Recorded rather than reported here, so that open can print the warnings once the
            // import has ended.
            refused.push_back(file);
            return nullptr;
        }
        return DefaultIOSystem::Open(file, mode);
    }

private:
    std::filesystem::path folder;
    bool allowOutside;
    std::vector<std::string>& refused;
    bool allowed(const char* file) const { return allowOutside || inside(file, folder); }
};

}  // namespace

// Callers skip meshes that fail this. Points and lines are expected in meshes of their own,
// because open asks assimp to sort by primitive type.
bool ofTriangles(const aiMesh* mesh) {
    return mesh->mNumFaces > 0 && (mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) &&
           !(mesh->mPrimitiveTypes & (aiPrimitiveType_POINT | aiPrimitiveType_LINE));
}

std::string lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool containsAny(const std::string& text, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        // An empty word is skipped, as find would report it in every text. The match is
        // case-sensitive.
        if (!word.empty() && text.find(word) != std::string::npos) return true;
    }
    return false;
}

// Loads the scene and makes sure that it has a root node and at least one mesh of triangles, so
// callers may walk the tree without testing for null. The scene belongs to importer and lives only
// as long as it does.
int ImportSource::open(const std::string& modelPath, bool skinned) {
    path = modelPath;
    if (!readableFile(modelPath)) return fail(kExitUsage, modelPath + ": cannot be read");
    folder = std::filesystem::path(modelPath).parent_path();
    // A bare file name has no parent path; "." gives the containment tests and joined paths a real
    // folder.
    if (folder.empty()) folder = ".";
    unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                     aiProcess_GenSmoothNormals | aiProcess_SortByPType |
                     aiProcess_ValidateDataStructure;
    // Degenerate triangles become lines or points, which the sorting step moves to meshes that
    // ofTriangles rejects. A skinned import leaves them as they are.
    if (!skinned) flags |= aiProcess_FindDegenerates;
    // The importer takes ownership of the handler and deletes it, so it is not freed here.
    importer.SetIOHandler(new FolderFiles(folder, allowOutside, refused));
    std::printf("%s: reading\n", modelPath.c_str());
    scene = importer.ReadFile(modelPath, flags);
    // Comes before the scene test, so that a refused file is named even when its absence made the
    // import fail.
    for (const std::string& file : refused)
        std::fprintf(stderr,
                     "kvrpack: warning: %s refers to %s, outside the model's folder %s, which is "
                     "not read (--allow-outside reads it)\n",
                     modelPath.c_str(), file.c_str(), folder.string().c_str());
    if (!scene)
        return fail(kExitInvalid,
                    modelPath + ": assimp cannot read it: " + importer.GetErrorString());
    uint32_t meshes = 0;
    for (uint32_t m = 0; m < scene->mNumMeshes; ++m) {
        if (ofTriangles(scene->mMeshes[m])) ++meshes;
    }
    if (meshes == 0 || !scene->mRootNode)
        return fail(kExitInvalid, modelPath + ": the model holds no meshes of triangles");
    return kExitOk;
}

std::string ImportSource::materialName(uint32_t material) const {
    aiString name;
    // An index out of range and a material without a name both give the empty string.
    if (material < scene->mNumMaterials &&
        scene->mMaterials[material]->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS)
        return name.C_Str();
    return "";
}

Colour ImportSource::baseColour(uint32_t material) const {
    if (material >= scene->mNumMaterials) return Colour{1.0f, 1.0f, 1.0f};
    const aiMaterial* m = scene->mMaterials[material];
    aiColor4D colour(1.0f, 1.0f, 1.0f, 1.0f);
    // Base colour is preferred and diffuse is the fallback. If neither is set, colour keeps its
    // initial white; alpha is dropped in any case.
    if (m->Get(AI_MATKEY_BASE_COLOR, colour) != aiReturn_SUCCESS)
        m->Get(AI_MATKEY_COLOR_DIFFUSE, colour);
    return Colour{colour.r, colour.g, colour.b};
}

// Packs the base colours into one square picture of 4 by 4 blocks and appends one centre per
// material, so centres should arrive empty if it is to be indexed by material. A scene without
// materials still gets one white block.
Image ImportSource::palette(std::vector<Uv>& centres) const {
    const uint32_t count = std::max(1u, scene->mNumMaterials);
    // The side doubles until the blocks fit: 5 materials go from 1 to 2 to 4, giving a 16 by 16
    // image.
    int32_t side = 1;
    while (static_cast<uint32_t>(side * side) < count) side *= 2;
    Image image(side * 4, side * 4, 3);
    for (uint32_t m = 0; m < count; ++m) {
        const int32_t cx = static_cast<int32_t>(m) % side, cy = static_cast<int32_t>(m) / side;
        const Colour colour = baseColour(m);
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 4; ++x) image.set(cx * 4 + x, cy * 4 + y, colour);
        }
        // With side 4, material 4 lies in column 0, row 1, and its centre is (0.125, 0.375). The
        // centre is two texels from each edge of the block, so filtering between adjacent texels
        // does not mix in a neighbour's colour.
        centres.push_back(Uv{(cx + 0.5f) / side, (cy + 0.5f) / side});
    }
    return image;
}

// Tells only whether the material names a texture; the picture may still be missing or unreadable
// when texture fetches it.
bool ImportSource::textured(uint32_t material) const {
    aiString reference;
    return material < scene->mNumMaterials &&
           (scene->mMaterials[material]->GetTexture(aiTextureType_BASE_COLOR, 0, &reference) ==
                aiReturn_SUCCESS ||
            scene->mMaterials[material]->GetTexture(aiTextureType_DIFFUSE, 0, &reference) ==
                aiReturn_SUCCESS);
}

float ImportSource::opacity(uint32_t material) const {
    if (material >= scene->mNumMaterials) return 1.0f;
    const aiMaterial* m = scene->mMaterials[material];
    aiString mode;
    aiColor4D colour(1.0f, 1.0f, 1.0f, 1.0f);
    // A glTF material in BLEND mode must come out below 1 even if its alpha is 1, so the value is
    // capped at 0.999. An alpha of 0.4 stays 0.4.
    if (m->Get("$mat.gltf.alphaMode", 0, 0, mode) == aiReturn_SUCCESS &&
        std::string(mode.C_Str()) == "BLEND" &&
        m->Get(AI_MATKEY_BASE_COLOR, colour) == aiReturn_SUCCESS)
        return std::min(colour.a, 0.999f);
    float value = 1.0f;
    // Only values strictly between 0 and 1 are accepted; an opacity of 0 is ignored and the
    // material counts as opaque.
    if (m->Get(AI_MATKEY_OPACITY, value) == aiReturn_SUCCESS && value > 0.0f && value < 1.0f)
        return value;
    return 1.0f;
}

// Finds and reads a picture that the model refers to. The path as given comes first, then the bare
// file name in the model's folder; name receives the path really used, and is set only on success.
int ImportSource::readReference(const std::string& reference, const std::string& label,
                                std::vector<unsigned char>& bytes, std::string& name) {
    std::string portable = reference;
    // Backslashes become slashes so that Windows paths split everywhere. Where drive letters mean
    // nothing, C:\art\sky.png becomes a relative path that is normally not found, and sky.png
    // beside the model is tried instead.
    std::replace(portable.begin(), portable.end(), '\\', '/');
    const std::filesystem::path ref(portable);
    std::filesystem::path file = ref.is_absolute() ? ref : folder / ref;
    const bool escapes = !inside(file, folder);
    if (escapes && !allowOutside) {
        // The same name in the model's folder is the only other file the reference may open.
        const std::filesystem::path local = folder / ref.filename();
        // The substitute is tested for containment too, because a link in the folder can lead out
        // of it.
        if (!regularFile(local) || !inside(local, folder))
            return fail(kExitInvalid, label + " lies outside the model's folder " +
                                          folder.string() +
                                          " and is not read (--allow-outside reads it)");
        std::printf("%s lies outside the model's folder: %s is read instead\n", label.c_str(),
                    local.string().c_str());
        file = local;
    } else if (!regularFile(file) && regularFile(folder / ref.filename()) &&
               inside(folder / ref.filename(), folder)) {
        std::printf("%s is not at %s: %s is read instead\n", label.c_str(), file.string().c_str(),
                    (folder / ref.filename()).string().c_str());
        file = folder / ref.filename();
    }
    if (!regularFile(file))
        return fail(kExitInvalid, label + " cannot be found at " + file.string());
    if (!readFileBytes(file.string(), bytes))
        return fail(kExitInvalid, label + ": " + file.string() + " cannot be read");
    name = file.string();
    return kExitOk;
}

// Having no texture is not an error: found stays false, the result is kExitOk and the caller
// supplies a replacement. Once found is true, a non-zero code means that the picture could not be
// used.
int ImportSource::texture(uint32_t material, ToolPlatform& platform, ImportedTexture& out,
                          bool& found) {
    found = false;
    if (material >= scene->mNumMaterials) return kExitOk;
    const aiMaterial* m = scene->mMaterials[material];
    aiString reference;
    if (!textured(material)) return kExitOk;
    // Same order of preference as textured, which has already shown that one of the two lookups
    // succeeds.
    if (m->GetTexture(aiTextureType_BASE_COLOR, 0, &reference) != aiReturn_SUCCESS)
        m->GetTexture(aiTextureType_DIFFUSE, 0, &reference);
    found = true;
    const std::string label = path + ": the texture \"" + std::string(reference.C_Str()) +
                              "\" of material " + std::to_string(material) + " \"" +
                              materialName(material) + "\"";
    std::string name = reference.C_Str();
    const aiTexture* embedded = scene->GetEmbeddedTexture(reference.C_Str());
    // In assimp a height above 0 means raw texels; a height of 0 means a compressed file whose
    // size in bytes is in mWidth.
    if (embedded && embedded->mHeight > 0) {
        // Uncompressed texels, top row first.
        if (embedded->mWidth > 65535 || embedded->mHeight > 65535)
            return fail(kExitInvalid, label + " is larger than a TGA image can be");
        // The limit of 65535 on each side also keeps the texel count below within 32 bits.
        Image image(static_cast<int32_t>(embedded->mWidth), static_cast<int32_t>(embedded->mHeight),
                    4);
        for (uint32_t i = 0; i < embedded->mWidth * embedded->mHeight; ++i) {
            const aiTexel& texel = embedded->pcData[i];
            uint8_t* p = &image.pixels[static_cast<size_t>(i) * 4];
            p[0] = texel.r;
            p[1] = texel.g;
            p[2] = texel.b;
            p[3] = texel.a;
        }
        if (!tgaTexture(image, out)) return fail(kExitInvalid, label + " cannot be stored");
        return kExitOk;
    }
    std::vector<unsigned char> bytes;
    if (embedded) {
        const unsigned char* data = reinterpret_cast<const unsigned char*>(embedded->pcData);
        bytes.assign(data, data + embedded->mWidth);
        name = "." + std::string(embedded->achFormatHint);
    } else if (int code = readReference(reference.C_Str(), label, bytes, name)) {
        return code;
    }
    if (!pictureType(bytes, name, out.type))
        return fail(kExitInvalid, label + " is not a TGA, JPEG or PNG picture");
    // A copy is kept because convertImage works in place; comparing afterwards is how a conversion
    // is noticed.
    const std::vector<unsigned char> original = bytes;
    const uint32_t originalType = out.type;
    if (int code = convertImage(label, 0, platform, bytes, out.type)) return code;
    out.converted = bytes != original || out.type != originalType;
    out.bytes = std::move(bytes);
    return kExitOk;
}

// An alpha below 1 gives four channels; an opaque colour needs only three.
ImportedTexture plainTexture(Colour colour, float alpha) {
    Image image(8, 8, alpha < 1.0f ? 4 : 3);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) image.set(x, y, colour, alpha);
    }
    ImportedTexture texture;
    tgaTexture(image, texture);
    return texture;
}

bool tgaTexture(const Image& image, ImportedTexture& out) {
    out.type = kEntryTga;
    out.alphaMode = 0;
    // The rows are turned over here, since images are held top row first and the TGA is written
    // bottom row first.
    const std::vector<uint8_t> rows = image.bottomUpRows();
    return writeTga(rows.data(), static_cast<uint32_t>(image.width),
                    static_cast<uint32_t>(image.height), static_cast<uint32_t>(image.channels * 8),
                    TgaEncoding::Uncompressed, out.bytes);
}

aiMatrix4x4 globalTransform(const aiNode* node) {
    aiMatrix4x4 transform;
    // Each parent is multiplied on the left, so a node under P under root R gets R * P * node,
    // which applies the node's own transform first.
    for (const aiNode* n = node; n; n = n->mParent) transform = n->mTransformation * transform;
    return transform;
}

std::string meshLabel(const aiNode* node, const aiMesh* mesh, uint32_t index) {
    // The node's name, which artists give; a node of several meshes adds the mesh's.
    std::string label = node->mName.length ? node->mName.C_Str() : "";
    // A node "Dome" with two meshes, one named "top", gives "Dome/top"; with a single mesh it
    // stays "Dome". A nameless node takes the mesh's name alone.
    if (mesh->mName.length && (label.empty() || node->mNumMeshes > 1))
        label += (label.empty() ? "" : "/") + std::string(mesh->mName.C_Str());
    if (label.empty()) label = "mesh " + std::to_string(index);
    // MS3D group names occupy 32 bytes, so 31 characters leave room for the closing zero.
    return label.substr(0, 31);
}

void placeVertex(const aiMesh* mesh, uint32_t v, const aiMatrix4x4& transform, float scale,
                 PlacedMesh& placed) {
    aiMatrix3x3 normalTransform(transform);
    // Normals need the inverse transpose to stay perpendicular when the node scales unevenly. The
    // uniform scale is left out, since normals are brought to unit length below.
    normalTransform.Inverse().Transpose();
    placed.positions.push_back((transform * mesh->mVertices[v]) * scale);
    aiVector3D normal = mesh->mNormals ? normalTransform * mesh->mNormals[v] : aiVector3D();
    // A zero normal is kept to avoid dividing by its length. One that is not a number fails the
    // comparison as well and is left for append to refuse.
    placed.normals.push_back(normal.Length() > 0.0f ? normal.Normalize() : normal);
}

PlacedMesh placeMesh(const aiMesh* mesh, const aiMatrix4x4& transform, float scale) {
    PlacedMesh placed;
    for (uint32_t v = 0; v < mesh->mNumVertices; ++v)
        placeVertex(mesh, v, transform, scale, placed);
    return placed;
}

// Adds a placed mesh to the builder's current group, so beginGroup comes first. The limits and all
// vertices are checked before anything is added, so a failure leaves the builder unchanged. placed
// must hold a position and a normal for each vertex of mesh.
int ImportSource::append(MeshBuilder& builder, const aiMesh* mesh, const PlacedMesh& placed,
                         const Uv* fixedUv) const {
    if (builder.vertices.size() + mesh->mNumVertices > 65535 ||
        builder.triangles.size() + mesh->mNumFaces > 65535)
        return fail(kExitInvalid, tooLarge());
    const aiVector3D* uvs = mesh->mTextureCoords[0];
    for (uint32_t v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D& p = placed.positions[v];
        const aiVector3D& n = placed.normals[v];
        const aiVector3D uv = uvs ? uvs[v] : aiVector3D();
        // One sum tests several components, since an infinity or NaN in any of them makes it
        // non-finite.
        if (!std::isfinite(p.x + p.y + p.z) || !std::isfinite(n.x + n.y + n.z) ||
            !std::isfinite(uv.x + uv.y))
            return fail(kExitInvalid, path + ": the mesh \"" + mesh->mName.C_Str() +
                                          "\" holds a vertex whose position, normal or texture " +
                                          "coordinates are not finite numbers");
    }
    // Face indices count from the mesh's own first vertex: with 100 vertices already in the
    // builder, index 2 becomes 102. The check above keeps the result within 16 bits.
    const uint16_t first = static_cast<uint16_t>(builder.vertices.size());
    for (uint32_t v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D& p = placed.positions[v];
        // Without bones each vertex gets -1, attached to none.
        builder.vertex(vec3(p.x, p.y, p.z), placed.bones.empty() ? -1 : placed.bones[v]);
    }
    for (uint32_t f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices != 3) continue;
        Uv uv[3];
        uint16_t index[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = face.mIndices[k];
            index[k] = static_cast<uint16_t>(first + v);
            if (fixedUv) {
                uv[k] = *fixedUv;
            } else if (uvs) {
                // V is turned over because the two sides count it from opposite edges: 0.25
                // becomes 0.75.
                uv[k] = Uv{uvs[v].x, 1.0f - uvs[v].y};
            }
        }
        const size_t before = builder.triangles.size();
        builder.triangle(index[0], index[1], index[2], uv[0], uv[1], uv[2], 1);
        // If the builder added no triangle, back() would be an earlier one, and its normals would
        // be overwritten.
        if (builder.triangles.size() == before) continue;
        for (int k = 0; k < 3; ++k) {
            const aiVector3D& n = placed.normals[face.mIndices[k]];
            builder.triangles.back().normal[k] = vec3(n.x, n.y, n.z);
        }
    }
    return kExitOk;
}

std::string ImportSource::tooLarge() const {
    size_t vertices = 0, triangles = 0;
    for (uint32_t m = 0; m < scene->mNumMeshes; ++m) {
        vertices += scene->mMeshes[m]->mNumVertices;
        triangles += scene->mMeshes[m]->mNumFaces;
    }
    return path + ": the meshes hold " + counted(vertices, "vertex", "vertices") + " and " +
           counted(triangles, "triangle") + "; an MS3D model holds at most 65535 of each";
}

// On failure nothing is added to the pack. The bytes are moved in, which saves a copy of the
// model.
bool addModel(PackWriter& pack, Ms3dModel& model) {
    std::vector<unsigned char> bytes;
    if (!writeMs3d(model, bytes)) return false;
    pack.add(0, 0, std::move(bytes));
    return true;
}

// Writes the pack to a scratch file beside the output, runs the check on that and only then writes
// the output. A pack that fails the check leaves an existing output file untouched.
int writeCheckedPack(const PackWriter& pack, const std::string& outPath, const std::string& role,
                     ToolPlatform& platform) {
    std::vector<unsigned char> bytes;
    if (!pack.write(bytes))
        return fail(kExitInvalid, outPath + ": the pack would be larger than a pack can be");
    const std::string scratch = outPath + ".checking";
    if (!writeFileBytes(scratch, bytes)) return fail(kExitUsage, outPath + ": cannot be written");
    std::printf("%s: checking as the saver loads the %s pack: ", outPath.c_str(), role.c_str());
    // The line has no newline yet; flushing shows it before the check prints anything or takes its
    // time.
    std::fflush(stdout);
    ToolArguments check;
    check.operands = {scratch};
    check.hasRole = true;
    check.role = role;
    const int code = checkPack(check, platform);
    std::error_code error;
    if (code != kExitOk) {
        // The scratch file goes on both paths. Its error is ignored, so a failed removal does not
        // hide the check's own code, which is passed on.
        std::filesystem::remove(scratch, error);
        return fail(code, outPath + ": not written, since the saver would refuse the pack");
    }
    // Written again rather than renamed, so that the output's rules (a link stays one) hold.
    std::filesystem::remove(scratch, error);
    if (!writeFileBytes(outPath, bytes)) return fail(kExitUsage, outPath + ": cannot be written");
    std::printf("%s: %s, %s\n", outPath.c_str(),
                counted(pack.entries.size(), "entry", "entries").c_str(),
                counted(bytes.size(), "byte").c_str());
    return kExitOk;
}

}  // namespace es
