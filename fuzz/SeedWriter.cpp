// Writes the fuzz targets' seed inputs into <folder>/<target>/: a small rigged model, TGA images in
// both encodings, JPEG and PNG pictures, and packs that hold them all.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/Ms3dModel.h"
#include "packwriter/FileBytes.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"
#include "shell/linux/PictureFiles.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Two triangles in two groups, two materials, two joints with keys.
Bytes modelBytes() {
    es::Ms3dModel m;
    m.numVertices = 4;
    m.vertices = new es::Ms3dVertex[4]();
    for (int i = 0; i < 4; ++i) {
        m.vertices[i].boneId = static_cast<int8_t>(i % 2 - (i == 3 ? 2 : 0));
        m.vertices[i].position[0] = static_cast<float>(i);
        m.vertices[i].position[1] = static_cast<float>(i * i);
    }
    m.numTriangles = 2;
    m.triangles = new es::Ms3dTriangle[2]();
    const uint16_t corners[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (int t = 0; t < 2; ++t)
        std::memcpy(m.triangles[t].vertexIndices, corners[t], sizeof corners[t]);
    m.numGroups = 2;
    m.groups = new es::Ms3dGroup[2]();
    for (int g = 0; g < 2; ++g) {
        std::snprintf(m.groups[g].name, sizeof m.groups[g].name, "group%d", g);
        m.groups[g].numTriangles = 1;
        m.groups[g].triangleIndices = new uint16_t[1]{static_cast<uint16_t>(g)};
        m.groups[g].materialIndex = static_cast<int8_t>(g == 0 ? 0 : -1);
    }
    m.numMaterials = 2;
    m.materials = new es::Ms3dMaterial[2]();
    m.materials[1].mode = 128;
    m.animationFps = 24.0f;
    m.totalFrames = 30;
    m.numJoints = 2;
    m.joints = new es::Ms3dJoint[2]();
    std::snprintf(m.joints[0].name, sizeof m.joints[0].name, "root");
    std::snprintf(m.joints[1].name, sizeof m.joints[1].name, "head");
    std::snprintf(m.joints[1].parentName, sizeof m.joints[1].parentName, "root");
    for (int j = 0; j < 2; ++j) {
        m.joints[j].numKeyFramesRot = 2;
        m.joints[j].keyFramesRot = new es::Ms3dKeyframe[2]();
        m.joints[j].keyFramesRot[1].time = 1.0f;
        m.joints[j].numKeyFramesTrans = 1;
        m.joints[j].keyFramesTrans = new es::Ms3dKeyframe[1]();
    }
    Bytes out;
    es::writeMs3d(m, out);
    return out;
}

Bytes pattern(int width, int height, int channels) {
    Bytes pixels;
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < channels; ++c)
            pixels.push_back(static_cast<unsigned char>(i / 3 * 40 + c * 90));
    return pixels;
}

Bytes tga(int bits, es::TgaEncoding encoding) {
    Bytes pixels = pattern(4, 4, bits / 8);
    Bytes out;
    es::writeTga(pixels.data(), 4, 4, static_cast<uint32_t>(bits), encoding, out);
    return out;
}

Bytes png(int channels, bool interlaced) {
    Bytes out;
    es::encodePng(pattern(4, 4, channels).data(), 4, 4, channels, interlaced, out);
    return out;
}

Bytes jpeg(bool progressive, bool grey) {
    es::JpegOptions options;
    options.progressive = progressive;
    Bytes out;
    es::encodeJpeg(pattern(8, 8, grey ? 1 : 3).data(), 8, 8, grey ? 1 : 3, options, out);
    return out;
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
    const Bytes model = modelBytes();
    const Bytes images[] = {tga(24, es::TgaEncoding::Uncompressed),
                            tga(32, es::TgaEncoding::RunLength)};
    const Bytes pictures[] = {jpeg(false, false), jpeg(true, true), png(3, false), png(4, true),
                              png(1, false)};

    es::PackWriter full;
    full.add(0, 0, model);
    full.add(es::kEntryTga, es::kAlphaColourKey, images[0]);
    full.add(es::kEntryTga, es::kAlphaBrightness, images[1]);
    full.add(2, 0, {1, 2, 3});
    full.add(es::kEntryCompressed, es::kAlphaBrightness, pictures[0]);
    full.add(es::kEntryCompressed, es::kAlphaColourKey, pictures[2]);
    es::PackWriter modelOnly;
    modelOnly.add(0, 0, model);
    Bytes fullPack;
    Bytes modelPack;
    bool ok = full.write(fullPack) && modelOnly.write(modelPack);

    ok = ok && put(root / "ms3d", "model.ms3d", model);
    for (int i = 0; i < 2; ++i)
        ok = ok && put(root / "tga", "image" + std::to_string(i) + ".tga", images[i]);
    for (int i = 0; i < 5; ++i)
        ok = ok && put(root / "picture", "picture" + std::to_string(i), pictures[i]);
    for (const char* target : {"pack", "loadpack"}) {
        ok = ok && put(root / target, "full.kvr", fullPack) &&
             put(root / target, "model.kvr", modelPack);
    }
    if (!ok) {
        std::fprintf(stderr, "es_fuzz_seeds: could not write the seeds\n");
        return 1;
    }
    return 0;
}
