// Writes the fuzz targets' seed inputs into <folder>/<target>/: a small rigged model, TGA images in
// both encodings, JPEG and PNG pictures, and packs that hold them all.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "assets/Ms3dModel.h"
#include "packwriter/FileBytes.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"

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
    for (int t = 0; t < 2; ++t) std::memcpy(m.triangles[t].vertexIndices, corners[t], sizeof corners[t]);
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
        for (int c = 0; c < channels; ++c) pixels.push_back(static_cast<unsigned char>(i / 3 * 40 + c * 90));
    return pixels;
}

Bytes tga(int bits, es::TgaEncoding encoding) {
    Bytes pixels = pattern(4, 4, bits / 8);
    Bytes out;
    es::writeTga(pixels.data(), 4, 4, static_cast<uint32_t>(bits), encoding, out);
    return out;
}

void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes png(int colourType, int interlace) {
    const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colourType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
    Bytes pixels = pattern(4, 4, channels);
    Bytes out;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &info);
        return {};
    }
    png_set_write_fn(p, &out, appendPng, nullptr);
    png_set_IHDR(p, info, 4, 4, 8, colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < 4; ++y) rows.push_back(pixels.data() + y * 4 * channels);
    png_write_image(p, rows.data());
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return out;
}

Bytes jpeg(bool progressive, bool grey) {
    Bytes pixels = pattern(8, 8, grey ? 1 : 3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < 8) {
        JSAMPROW row = pixels.data() + cinfo.next_scanline * 8 * (grey ? 1 : 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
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
    const Bytes images[] = {tga(24, es::TgaEncoding::Uncompressed), tga(32, es::TgaEncoding::RunLength)};
    const Bytes pictures[] = {jpeg(false, false), jpeg(true, true), png(PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE),
                              png(PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7), png(PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE)};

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
    for (int i = 0; i < 2; ++i) ok = ok && put(root / "tga", "image" + std::to_string(i) + ".tga", images[i]);
    for (int i = 0; i < 5; ++i) ok = ok && put(root / "picture", "picture" + std::to_string(i), pictures[i]);
    for (const char* target : {"pack", "loadpack"}) {
        ok = ok && put(root / target, "full.kvr", fullPack) && put(root / target, "model.kvr", modelPack);
    }
    if (!ok) {
        std::fprintf(stderr, "es_fuzz_seeds: could not write the seeds\n");
        return 1;
    }
    return 0;
}
