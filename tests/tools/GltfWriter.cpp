/*
 * Turns a scene held in plain structs into glTF JSON text and one binary blob. GltfScene::write
 * walks nodes, meshes, materials, skin and tracks in turn; the number arrays it meets go through
 * Buffer::add, which appends the bytes and hands back the accessor index that the JSON then
 * quotes. The view and accessor descriptions gather in Buffer's own streams meanwhile, so they can
 * be written last, once every array is in. Indices between nodes, meshes, materials and joints are
 * copied as given, without a range check.
 */
#include "tools/GltfWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace es {

namespace {

// views and accessors hold comma-separated JSON objects without the surrounding brackets, which
// write adds at the end. Each add makes one view and one accessor, so the two counts stay equal.
struct Buffer {
    std::vector<unsigned char> bytes;
    std::ostringstream views, accessors;
    int viewCount = 0, accessorCount = 0;

    // Appends `count` elements of `components` values each; returns the accessor's index.
    template <typename T>
    int add(const T* data, size_t count, int components, int componentType, const char* type,
            bool minMax = false) {
        while (bytes.size() % 4) bytes.push_back(0);
        // The padding above starts each view on a multiple of four, as glTF requires for float
        // data. Three 16-bit indices take 6 bytes, so two zero bytes follow and the next view
        // starts at 8.
        const size_t offset = bytes.size();
        // T is one component, not one element: 3 positions of 3 floats make 3 * 3 * 4 = 36 bytes.
        const size_t size = count * components * sizeof(T);
        bytes.resize(offset + size);
        std::memcpy(bytes.data() + offset, data, size);
        views << (viewCount ? "," : "") << "{\"buffer\":0,\"byteOffset\":" << offset
              << ",\"byteLength\":" << size << "}";
        accessors << (accessorCount ? "," : "") << "{\"bufferView\":" << viewCount
                  << ",\"componentType\":" << componentType << ",\"count\":" << count
                  << ",\"type\":\"" << type << "\"";
        if (minMax) {
            // Positions and key times must carry their bounds.
            std::vector<float> lo(components, 1e30f), hi(components, -1e30f);
            // Only right when T is float; the calls that ask for bounds pass positions and key
            // times, which are.
            const float* values = reinterpret_cast<const float*>(data);
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < components; ++c) {
                    lo[c] = std::min(lo[c], values[i * components + c]);
                    hi[c] = std::max(hi[c], values[i * components + c]);
                }
            }
            accessors << ",\"min\":[";
            for (int c = 0; c < components; ++c) accessors << (c ? "," : "") << lo[c];
            accessors << "],\"max\":[";
            for (int c = 0; c < components; ++c) accessors << (c ? "," : "") << hi[c];
            accessors << "]";
        }
        accessors << "}";
        ++viewCount;
        return accessorCount++;
    }
};

template <typename T, size_t N>
std::string list(const std::array<T, N>& values) {
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < N; ++i) out << (i ? "," : "") << values[i];
    out << "]";
    return out.str();
}

}  // namespace

// Columns are stored one after another, so the offset lands in elements 12 to 14.
std::array<float, 16> translationMatrix(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

bool GltfScene::write(const std::string& path) const {
    constexpr int kFloat = 5126, kUnsignedShort = 5123;
    Buffer buffer;
    std::ostringstream json;
    json.precision(9);
    json << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[";
    for (size_t i = 0; i < roots.size(); ++i) json << (i ? "," : "") << roots[i];
    json << "]}],\"nodes\":[";
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GltfNode& n = nodes[i];
        json << (i ? "," : "") << "{\"name\":\"" << n.name
             << "\",\"translation\":" << list(n.translation)
             << ",\"rotation\":" << list(n.rotation);
        if (!n.children.empty()) {
            json << ",\"children\":[";
            for (size_t c = 0; c < n.children.size(); ++c) json << (c ? "," : "") << n.children[c];
            json << "]";
        }
        // -1 stands for no reference and the key is left out, as glTF indices cannot be negative.
        if (n.mesh >= 0) json << ",\"mesh\":" << n.mesh;
        if (n.skin >= 0) json << ",\"skin\":" << n.skin;
        json << "}";
    }
    json << "],\"meshes\":[";
    for (size_t i = 0; i < meshes.size(); ++i) {
        const GltfMesh& m = meshes[i];
        json << (i ? "," : "") << "{\"primitives\":[{\"attributes\":{\"POSITION\":"
             << buffer.add(m.positions.data()->data(), m.positions.size(), 3, kFloat, "VEC3", true)
             << ",\"NORMAL\":"
             << buffer.add(m.normals.data()->data(), m.normals.size(), 3, kFloat, "VEC3");
        if (!m.uvs.empty())
            json << ",\"TEXCOORD_0\":"
                 << buffer.add(m.uvs.data()->data(), m.uvs.size(), 2, kFloat, "VEC2");
        // Weights go out only together with joints, so a mesh with weights but no joints is
        // written as unskinned.
        if (!m.joints.empty()) {
            json << ",\"JOINTS_0\":"
                 << buffer.add(m.joints.data()->data(), m.joints.size(), 4, kUnsignedShort, "VEC4")
                 << ",\"WEIGHTS_0\":"
                 << buffer.add(m.weights.data()->data(), m.weights.size(), 4, kFloat, "VEC4");
        }
        json << "},\"indices\":"
             << buffer.add(m.indices.data(), m.indices.size(), 1, kUnsignedShort, "SCALAR");
        if (m.material >= 0) json << ",\"material\":" << m.material;
        json << "}]}";
    }
    json << "]";
    if (!materials.empty()) {
        json << ",\"materials\":[";
        std::vector<std::string> images;
        for (size_t i = 0; i < materials.size(); ++i) {
            const GltfMaterial& m = materials[i];
            json << (i ? "," : "") << "{\"name\":\"" << m.name
                 << "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":" << list(m.baseColour);
            // The texture index is the number of images so far: with materials textured, plain,
            // textured, the third gets index 1, not 2. Texture i below names image i.
            if (!m.textureUri.empty()) {
                json << ",\"baseColorTexture\":{\"index\":" << images.size() << "}";
                images.push_back(m.textureUri);
            }
            // glTF takes a missing metallicFactor as 1, full metal, so 0 has to be written out.
            json << ",\"metallicFactor\":0}}";
        }
        json << "]";
        if (!images.empty()) {
            json << ",\"images\":[";
            for (size_t i = 0; i < images.size(); ++i)
                json << (i ? "," : "") << "{\"uri\":\"" << images[i] << "\"}";
            json << "],\"textures\":[";
            for (size_t i = 0; i < images.size(); ++i)
                json << (i ? "," : "") << "{\"source\":" << i << "}";
            json << "]";
        }
    }
    if (!skinJoints.empty()) {
        json << ",\"skins\":[{\"joints\":[";
        for (size_t i = 0; i < skinJoints.size(); ++i) json << (i ? "," : "") << skinJoints[i];
        json << "],\"inverseBindMatrices\":"
             << buffer.add(inverseBinds.data()->data(), inverseBinds.size(), 16, kFloat, "MAT4")
             << "}]";
    }
    if (!tracks.empty()) {
        json << ",\"animations\":[";
        for (size_t i = 0; i < tracks.size(); ++i) {
            // A track becomes an animation with a single sampler and channel, so the sampler index
            // inside it is 0.
            const GltfRotationTrack& t = tracks[i];
            const int input = buffer.add(t.times.data(), t.times.size(), 1, kFloat, "SCALAR", true);
            const int output =
                buffer.add(t.rotations.data()->data(), t.rotations.size(), 4, kFloat, "VEC4");
            json << (i ? "," : "") << "{\"name\":\"" << t.animation
                 << "\",\"samplers\":[{\"input\":" << input << ",\"output\":" << output
                 << ",\"interpolation\":\"LINEAR\"}],\"channels\":[{\"sampler\":0,"
                 << "\"target\":{\"node\":" << t.node << ",\"path\":\"rotation\"}}]}";
        }
        json << "]";
    }
    // The URI is relative to the JSON file, so it is the bare file name: out/a.gltf refers to
    // a.gltf.bin.
    const std::string bin = std::filesystem::path(path).filename().string() + ".bin";
    // The buffer's length and the two lists are final only after the last add above, so this part
    // must stay at the end.
    json << ",\"buffers\":[{\"uri\":\"" << bin << "\",\"byteLength\":" << buffer.bytes.size()
         << "}],\"bufferViews\":[" << buffer.views.str() << "],\"accessors\":["
         << buffer.accessors.str() << "]}";
    std::ofstream jsonFile(path, std::ios::binary);
    jsonFile << json.str();
    std::ofstream binFile(path + ".bin", std::ios::binary);
    binFile.write(reinterpret_cast<const char*>(buffer.bytes.data()),
                  static_cast<std::streamsize>(buffer.bytes.size()));
    return jsonFile.good() && binFile.good();
}

}  // namespace es
