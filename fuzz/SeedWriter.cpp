// Writes the fuzz targets' seed inputs into <folder>/<target>/: rigged models, TGA images in both
// encodings, JPEG and PNG pictures and packs that hold them, each small and of a real pack's size,
// and settings files at the size limit.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "assets/Ms3dModel.h"
#include "packwriter/FileBytes.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"
#include "shell/linux/KeyFileSettingsStore.h"
#include "shell/linux/PictureFiles.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A rigged strip of `vertices` vertices (two triangles in two groups for four), two materials,
// a chain of `joints` joints with `keys` rotation keys each.
Bytes modelBytes(uint16_t vertices, uint16_t joints, uint16_t keys) {
    es::Ms3dModel m;
    m.numVertices = vertices;
    m.vertices = new es::Ms3dVertex[vertices]();
    for (uint16_t i = 0; i < vertices; ++i) {
        // The last vertex has no joint.
        m.vertices[i].boneId = static_cast<int8_t>(i + 1 == vertices ? -1 : i % joints);
        m.vertices[i].position[0] = static_cast<float>(i);
        m.vertices[i].position[1] = static_cast<float>(i * i % 97);
    }
    m.numTriangles = static_cast<uint16_t>(vertices - 2);
    m.triangles = new es::Ms3dTriangle[m.numTriangles]();
    for (uint16_t t = 0; t < m.numTriangles; ++t) {
        const uint16_t corners[3] = {t, static_cast<uint16_t>(t + 1), static_cast<uint16_t>(t + 2)};
        std::memcpy(m.triangles[t].vertexIndices, corners, sizeof corners);
    }
    m.numGroups = 2;
    m.groups = new es::Ms3dGroup[2]();
    const uint16_t half = static_cast<uint16_t>(m.numTriangles / 2);
    for (uint16_t g = 0; g < 2; ++g) {
        es::Ms3dGroup& group = m.groups[g];
        std::snprintf(group.name, sizeof group.name, "group%d", g);
        group.numTriangles = g == 0 ? half : static_cast<uint16_t>(m.numTriangles - half);
        group.triangleIndices = new uint16_t[group.numTriangles];
        for (uint16_t k = 0; k < group.numTriangles; ++k)
            group.triangleIndices[k] = static_cast<uint16_t>(g * half + k);
        group.materialIndex = static_cast<int8_t>(g == 0 ? 0 : -1);
    }
    m.numMaterials = 2;
    m.materials = new es::Ms3dMaterial[2]();
    m.materials[1].mode = 128;
    m.animationFps = 24.0f;
    m.totalFrames = 30;
    m.numJoints = joints;
    m.joints = new es::Ms3dJoint[joints]();
    for (uint16_t j = 0; j < joints; ++j) {
        es::Ms3dJoint& joint = m.joints[j];
        std::snprintf(joint.name, sizeof joint.name, "joint%d", j);
        if (j > 0) std::snprintf(joint.parentName, sizeof joint.parentName, "joint%d", j - 1);
        joint.numKeyFramesRot = keys;
        joint.keyFramesRot = new es::Ms3dKeyframe[keys]();
        for (uint16_t k = 0; k < keys; ++k) joint.keyFramesRot[k].time = static_cast<float>(k);
        joint.numKeyFramesTrans = 1;
        joint.keyFramesTrans = new es::Ms3dKeyframe[1]();
    }
    Bytes out;
    es::writeMs3d(m, out);
    return out;
}

// Bands of flat colour with noise between them, so that both run-length packets and raw ones,
// and both flat and busy JPEG blocks, come out of it. The same bytes on every run.
Bytes pattern(int width, int height, int channels) {
    Bytes pixels;
    uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 214013u + 2531011u;
        const bool flat = (i / width / 16 + i % width / 16) % 2 == 0;
        for (int c = 0; c < channels; ++c)
            pixels.push_back(
                static_cast<unsigned char>(flat ? i / width * 2 + c * 90 : state >> (16 + c * 4)));
    }
    return pixels;
}

Bytes tga(int side, int bits, es::TgaEncoding encoding) {
    Bytes pixels = pattern(side, side, bits / 8);
    Bytes out;
    es::writeTga(pixels.data(), static_cast<uint32_t>(side), static_cast<uint32_t>(side),
                 static_cast<uint32_t>(bits), encoding, out);
    return out;
}

Bytes png(int side, int channels, bool interlaced) {
    Bytes out;
    es::encodePng(pattern(side, side, channels).data(), side, side, channels, interlaced, out);
    return out;
}

// A picture whose first chunk after the header claims a gigabyte in its length field: its few
// bytes must not make the decoder ask for that much.
Bytes pngClaimingAGigabyte() {
    Bytes out = png(4, 3, false);
    const size_t afterHeader = 8 + 25;  // the signature, then IHDR's length, type, data and CRC
    const unsigned char chunk[] = {0x40, 0x00, 0x00, 0x14, 'i', 'T', 'X', 't', 0xfb, 0x17};
    out.insert(out.begin() + afterHeader, std::begin(chunk), std::end(chunk));
    return out;
}

Bytes jpeg(int side, bool progressive, bool grey) {
    es::JpegOptions options;
    options.progressive = progressive;
    Bytes out;
    es::encodeJpeg(pattern(side, side, grey ? 1 : 3).data(), side, side, grey ? 1 : 3, options,
                   out);
    return out;
}

// A settings file of exactly `size` bytes, its values first and a comment filling the rest.
Bytes settingsOfSize(size_t size) {
    const std::string values = "[Emberspire]\nNumDragons=2\nTrailLength=0\n#";
    std::string text = values + std::string(size - values.size() - 1, '-') + "\n";
    return Bytes(text.begin(), text.end());
}

bool put(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(folder);
    return es::writeFileBytes((folder / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: es_fuzz_seeds <folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Small inputs for quick mutation, and inputs as large as the shipped packs' entries (textures
    // of 256 pixels a side, a model of a few thousand vertices), which take a reader through its
    // buffers and its decoders through many blocks, rows and passes.
    const Bytes models[] = {modelBytes(4, 2, 2), modelBytes(3000, 26, 40)};
    const Bytes images[] = {
        tga(4, 24, es::TgaEncoding::Uncompressed), tga(4, 32, es::TgaEncoding::RunLength),
        tga(256, 24, es::TgaEncoding::Uncompressed), tga(256, 32, es::TgaEncoding::RunLength)};
    const Bytes pictures[] = {jpeg(8, false, false), jpeg(8, true, true), png(4, 3, false),
                              png(4, 4, true),       png(4, 1, false),    jpeg(256, false, false),
                              jpeg(256, true, true), png(256, 4, true)};

    es::PackWriter full;
    full.add(0, 0, models[0]);
    full.add(es::kEntryTga, es::kAlphaColourKey, images[0]);
    full.add(es::kEntryTga, es::kAlphaBrightness, images[1]);
    full.add(2, 0, {1, 2, 3});
    full.add(es::kEntryCompressed, es::kAlphaBrightness, pictures[0]);
    full.add(es::kEntryCompressed, es::kAlphaColourKey, pictures[2]);
    es::PackWriter modelOnly;
    modelOnly.add(0, 0, models[0]);
    es::PackWriter large;
    large.add(0, 0, models[1]);
    large.add(es::kEntryTga, 0, images[2]);
    large.add(es::kEntryTga, es::kAlphaBrightness, images[3]);
    large.add(es::kEntryCompressed, es::kAlphaColourKey, pictures[5]);
    Bytes fullPack;
    Bytes modelPack;
    Bytes largePack;
    bool ok = full.write(fullPack) && modelOnly.write(modelPack) && large.write(largePack);

    for (int i = 0; i < 2; ++i)
        ok = ok && put(root / "ms3d", "model" + std::to_string(i) + ".ms3d", models[i]);
    for (int i = 0; i < 4; ++i)
        ok = ok && put(root / "tga", "image" + std::to_string(i) + ".tga", images[i]);
    for (int i = 0; i < 8; ++i)
        ok = ok && put(root / "picture", "picture" + std::to_string(i), pictures[i]);
    ok = ok && put(root / "picture", "gigabyte-chunk.png", pngClaimingAGigabyte());
    for (const char* target : {"pack", "loadpack"}) {
        ok = ok && put(root / target, "full.kvr", fullPack) &&
             put(root / target, "model.kvr", modelPack) &&
             put(root / target, "large.kvr", largePack);
    }
    // At the size limit, read and then saved with the values it lacks; one byte over it, refused.
    ok = ok && put(root / "settings", "limit.ini", settingsOfSize(es::kMaxSettingsFileSize)) &&
         put(root / "settings", "over.ini", settingsOfSize(es::kMaxSettingsFileSize + 1));
    if (!ok) {
        std::fprintf(stderr, "es_fuzz_seeds: could not write the seeds\n");
        return 1;
    }
    return 0;
}
