// What kvrpack promises a pack author: check applies the rules of the pack's role as the show does
// and warns about entries that show differently elsewhere; create writes entries the saver shows
// as other programs do and never overwrites its own input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Ms3dModel.h"
#include "assets/PackFile.h"
#include "assets/TgaReader.h"
#include "packwriter/FileBytes.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"
#include "tools/KvrpackRun.h"
#include "support/SampleModel.h"
#include "support/TempFolder.h"

namespace es {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<unsigned char> tga(uint32_t width, uint32_t height, uint32_t bits,
                               const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> out;
    EXPECT_TRUE(writeTga(pixels.data(), width, height, bits, TgaEncoding::Uncompressed, out));
    return out;
}

std::vector<unsigned char> greyTga() { return tga(2, 2, 24, std::vector<unsigned char>(12, 90)); }

// The sample model with `joints` joints (names j0, j1, ...; no keys) and the given frame rate.
void dragonLikeModel(Ms3dModel& model, uint16_t joints, float fps) {
    test::ModelFixture sample = sampleModel();
    sample.joints.assign(joints, {});
    for (uint16_t i = 0; i < joints; ++i) sample.joints[i].name = "j" + std::to_string(i);
    sample.animationFps = fps;
    sample.build(model);
}

// The pixels the saver reads from a TGA entry: red, green, blue (alpha), first row at the bottom.
struct EntryPixels {
    uint32_t type = 0;
    uint32_t width = 0, height = 0, bits = 0;
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> bytes;
};

EntryPixels readEntry(const std::string& packPath, int32_t index) {
    EntryPixels out;
    PackFile pack;
    EXPECT_TRUE(pack.open(packPath.c_str()));
    if (!pack.directory || index >= static_cast<int32_t>(pack.header.entryCount)) return out;
    out.type = pack.directory[index].type;
    unsigned char* buffer = nullptr;
    EXPECT_TRUE(pack.readEntry(index, buffer));
    out.bytes.assign(buffer, buffer + pack.directory[index].size);
    delete[] buffer;
    if (out.type != kEntryTga) return out;
    std::istringstream stream(std::string(out.bytes.begin(), out.bytes.end()), std::ios::binary);
    TextureEntry texture;
    EXPECT_TRUE(readTga(texture, &stream));
    out.width = texture.width;
    out.height = texture.height;
    out.bits = texture.bitsPerPixel;
    if (texture.pixels)
        out.pixels.assign(texture.pixels, texture.pixels + size_t{texture.width} * texture.height *
                                                               (texture.bitsPerPixel / 8));
    return out;
}

class KvrpackAuthoring : public testing::Test {
protected:
    TempFolder folder;

    std::string path(const std::string& name) const { return folder.file(name); }
    ToolRun kvrpack(const std::vector<std::string>& args) { return runKvrpack(folder, args); }

    void convert(const std::string& args) {
        ASSERT_EQ(0, std::system(("cd '" + folder.path + "' && convert " + args).c_str())) << args;
    }

    // A pack of `model` and `textures` (type, bytes) written straight by the pack writer.
    void writePack(const std::string& name, const Ms3dModel& model,
                   const std::vector<std::pair<uint32_t, std::vector<unsigned char>>>& textures) {
        PackWriter pack;
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(writeMs3d(model, bytes));
        pack.add(0, 0, bytes);
        for (const auto& texture : textures) pack.add(texture.first, 0, texture.second);
        ASSERT_TRUE(pack.writeFile(path(name)));
    }
};

// One pack per row, named or given its role, and what check says: the show's own reason for
// refusing it, then the record and value at fault.
TEST_F(KvrpackAuthoring, CheckAppliesTheRulesOfEachRole) {
    const auto tgas = [](size_t count) {
        return std::vector<std::pair<uint32_t, std::vector<unsigned char>>>(count,
                                                                            {kEntryTga, greyTga()});
    };
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> as;
        uint16_t joints;
        float fps;
        size_t textures;
        int status;
        std::vector<std::string> out;  // the lines check prints, each as a part of its line
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"city short of textures",
         "c.kvr",
         {},
         3,
         24,
         2,
         1,
         {"the city pack \"c.kvr\" has fewer textures than its materials (at least nine) need",
          "the pack holds 2 textures; the model has 2 materials, so the city needs 9"}},
        {"city with nine textures", "c.kvr", {}, 3, 24, 9, 0, {"ok"}},
        {"city by --as",
         "town.kvr",
         {"--as", "city"},
         3,
         24,
         8,
         1,
         {"fewer textures than its materials", "the pack holds 8 textures"}},
        {"sky short of textures",
         "b1.kvr",
         {},
         3,
         24,
         1,
         1,
         {"the sky pack \"b1.kvr\" has fewer textures than materials",
          "the pack holds 1 texture for the model's 2 materials"}},
        {"sky with a texture per material", "b1.kvr", {}, 3, 24, 2, 0, {"ok"}},
        {"dragon without a texture",
         "d.kvr",
         {},
         26,
         24,
         0,
         1,
         {"the dragon pack \"d.kvr\" holds no texture", "no texture entry"}},
        {"dragon with no joints",
         "d.kvr",
         {},
         0,
         24,
         1,
         1,
         {"the dragon model needs at least 26 joints", "the model has 0 joints"}},
        {"dragon with 25 joints",
         "d.kvr",
         {},
         25,
         24,
         1,
         1,
         {"needs at least 26 joints", "the model has 25 joints"}},
        {"dragon at 0 fps",
         "d.kvr",
         {},
         26,
         0,
         1,
         1,
         {"the dragon model's animation frame rate is not positive", "(animationFps) is 0"}},
        {"dragon at NaN fps", "d.kvr", {}, 26, nan, 1, 1, {"not positive", "is nan"}},
        {"dragon below 0 fps", "d.kvr", {}, 26, -24, 1, 1, {"not positive", "is -24"}},
        {"dragon that builds", "d.kvr", {}, 26, 24, 1, 0, {"ok"}},
        {"--as wins over the name", "d.kvr", {"--as", "sky"}, 0, 24, 2, 0, {"ok"}},
        {"--as before the pack",
         "dragon.kvr",
         {"--as", "dragon"},
         25,
         24,
         1,
         1,
         {"needs at least 26 joints", "the model has 25 joints"}},
        {"bare pack", "other.kvr", {}, 0, 0, 0, 0, {"ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ms3dModel model;
        dragonLikeModel(model, c.joints, c.fps);
        std::filesystem::remove_all(path("packs"));
        std::filesystem::create_directory(path("packs"));
        const std::string file = "packs/" + c.file;
        writePack(file, model, tgas(c.textures));
        std::vector<std::string> args = {"check"};
        if (std::string(c.name) == "--as before the pack") {
            args.insert(args.end(), c.as.begin(), c.as.end());
            args.push_back(path(file));
        } else {
            args.push_back(path(file));
            args.insert(args.end(), c.as.begin(), c.as.end());
        }
        const ToolRun run = kvrpack(args);
        EXPECT_EQ(c.status, run.status) << run.out << run.err;
        std::istringstream lines(run.out);
        std::string line;
        for (const std::string& part : c.out) {
            ASSERT_TRUE(std::getline(lines, line)) << run.out;
            EXPECT_TRUE(contains(line, part)) << line;
        }
        EXPECT_FALSE(std::getline(lines, line)) << run.out;
        EXPECT_EQ(c.file == "other.kvr", contains(run.err, "checked as a bare pack")) << run.err;
    }
    EXPECT_EQ(2, kvrpack({"check", path("packs/other.kvr"), "--as", "moon"}).status);
}

// A dragon mesh is drawn with 16-bit indices: more than 65535 triangles cannot be one.
TEST_F(KvrpackAuthoring, CheckRefusesADragonMeshOverTheIndexLimit) {
    Ms3dModel model;
    dragonLikeModel(model, 26, 24);
    const uint16_t extra = 65534;  // with group 0's 2, one over the limit
    delete[] model.groups[1].triangleIndices;
    model.groups[1].numTriangles = extra;
    model.groups[1].triangleIndices = new uint16_t[extra]();
    writePack("d.kvr", model, {{kEntryTga, greyTga()}});
    const ToolRun run = kvrpack({"check", path("d.kvr")});
    EXPECT_EQ(1, run.status);
    EXPECT_TRUE(contains(run.out, "the dragon mesh could not be built")) << run.out;
    EXPECT_TRUE(contains(run.out, "its groups hold 65536 triangles")) << run.out;
}

// The packs load, but would show another way than their author saw: each earns one warning.
TEST_F(KvrpackAuthoring, CheckWarnsAboutEntriesThatShowDifferently) {
    convert("-size 4x4 xc:blue -density 72 -units PixelsPerInch dpi72.jpg");
    convert("-size 4x4 xc:blue -density 96 -units PixelsPerInch dpi96.jpg");
    convert("-size 4x4 xc:green c.png");
    std::vector<unsigned char> topDown = greyTga();
    topDown[17] |= 0x20;
    std::vector<unsigned char> rightToLeft = greyTga();
    rightToLeft[17] |= 0x10;
    std::vector<unsigned char> jpg72, jpg96, png;
    ASSERT_TRUE(readFileBytes(path("dpi72.jpg"), jpg72));
    ASSERT_TRUE(readFileBytes(path("dpi96.jpg"), jpg96));
    ASSERT_TRUE(readFileBytes(path("c.png"), png));
    Ms3dModel model;
    dragonLikeModel(model, 3, 24);
    writePack("c.kvr", model,
              {{kEntryTga, topDown},
               {kEntryTga, rightToLeft},
               {kEntryTga, greyTga()},
               {kEntryCompressed, jpg72},
               {kEntryCompressed, jpg96},
               {kEntryCompressed, png},
               {kEntryTga, greyTga()},
               {kEntryTga, greyTga()},
               {kEntryTga, greyTga()}});
    const ToolRun run = kvrpack({"check", path("c.kvr")});
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("ok\n", run.out);
    const std::vector<std::string> warnings = {
        "warning: group 1 \"wings_and_a_name_of_32_bytes_xyz\" has no material (-1): the "
        "dragons steer round it as a building, but it is never drawn\n",
        "warning: entry 1: the TGA's descriptor says its pixels are stored rows top to bottom, "
        "left to right",
        "warning: entry 2: the TGA's descriptor says its pixels are stored rows bottom to top, "
        "right to left",
        "warning: entry 4: the JPEG stores 72 x 72 dpi; Windows sizes",
        "warning: entry 6 is a PNG, which Windows cannot decode",
    };
    for (const std::string& warning : warnings) EXPECT_TRUE(contains(run.err, warning)) << run.err;
    // Nothing else from the tool (a sanitizer may add its own report).
    std::istringstream lines(run.err);
    size_t said = 0;
    for (std::string line; std::getline(lines, line);) said += line.rfind("kvrpack: ", 0) == 0;
    EXPECT_EQ(warnings.size(), said) << run.err;
}

// Every input that shows differently on Windows or in the saver is turned into an entry that
// shows as other programs show the file, and the output says what was done.
TEST_F(KvrpackAuthoring, CreateWritesEntriesTheSaverShowsAsOtherProgramsDo) {
    Ms3dModel model;
    buildSampleModel(model);
    ASSERT_TRUE(writeMs3dFile(path("m.ms3d"), model));
    // 2 x 2, red green / blue white from the bottom row up, stored as each layout asks.
    const std::vector<unsigned char> upright = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const std::vector<unsigned char> topDownRows = {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0};
    const std::vector<unsigned char> mirroredRows = {0,   255, 0,   255, 0, 0,
                                                     255, 255, 255, 0,   0, 255};
    std::vector<unsigned char> topDown = tga(2, 2, 24, topDownRows);
    topDown[17] |= 0x20;
    ASSERT_TRUE(writeFileBytes(path("top.tga"), topDown));
    std::vector<unsigned char> mirrored = tga(2, 2, 24, mirroredRows);
    mirrored[17] |= 0x10;
    ASSERT_TRUE(writeFileBytes(path("mirrored.tga"), mirrored));
    // An image ID of 3 bytes and an origin of (5, 7).
    std::vector<unsigned char> withId = tga(2, 2, 24, upright);
    withId[0] = 3;
    withId[8] = 5;
    withId[10] = 7;
    withId.insert(withId.begin() + 18, {'a', 'b', 'c'});
    ASSERT_TRUE(writeFileBytes(path("id.tga"), withId));
    // Top row red over bottom row blue; see-through at half.
    convert("-size 1x1 xc:red xc:blue -append opaque.png");
    convert("-size 1x1 'xc:rgba(255,0,0,0.5)' xc:blue -append alpha.png");
    convert("-size 1x1 'xc:rgb(20,30,10)' xc:blue -append bright.png");
    convert("-size 2x2 xc:blue -density 72 -units PixelsPerInch dpi72.jpg");

    const ToolRun run =
        kvrpack({"create", path("p.kvr"), path("m.ms3d"), path("top.tga"), path("mirrored.tga"),
                 path("id.tga"), path("opaque.png"), path("alpha.png"),
                 path("bright.png") + ":alpha=2", path("dpi72.jpg")});
    ASSERT_EQ(0, run.status) << run.err;
    for (const char* said :
         {"top.tga: its pixels, stored rows top to bottom, left to right, were rewritten bottom "
          "to top, left to right",
          "mirrored.tga: its pixels, stored rows bottom to top, right to left, were rewritten",
          "id.tga: its image ID (3 bytes) was dropped", "id.tga: its origin (5, 7) was dropped",
          "opaque.png: written as a 24-bit TGA entry, since Windows decodes no PNG entries",
          "alpha.png: written as a 32-bit TGA entry with the image's own alpha",
          "bright.png: written as a 32-bit TGA entry whose alpha is the picture entry's "
          "brightness rule",
          "dpi72.jpg: it stored 72 x 72 dpi, now 96 dpi"})
        EXPECT_TRUE(contains(run.out, said)) << said << "\n" << run.out;

    for (int32_t entry : {1, 2, 3}) {
        SCOPED_TRACE(entry);
        const EntryPixels e = readEntry(path("p.kvr"), entry);
        EXPECT_EQ(upright, e.pixels);
        EXPECT_EQ(0, e.bytes[0]);                // no image ID
        EXPECT_EQ(0, e.bytes[8] | e.bytes[10]);  // no origin
        EXPECT_EQ(0, e.bytes[17] & 0x30);        // bottom-left
    }
    const EntryPixels opaque = readEntry(path("p.kvr"), 4);
    EXPECT_EQ(kEntryTga, opaque.type);
    EXPECT_EQ(24u, opaque.bits);
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 255, 255, 0, 0}), opaque.pixels);
    const EntryPixels alpha = readEntry(path("p.kvr"), 5);
    EXPECT_EQ(32u, alpha.bits);
    ASSERT_EQ(8u, alpha.pixels.size());
    EXPECT_EQ(255, alpha.pixels[3]);       // blue, at the bottom, opaque
    EXPECT_EQ(255, alpha.pixels[4]);       // red, straight and not darkened
    EXPECT_NEAR(128, alpha.pixels[7], 1);  // its own alpha, kept
    const EntryPixels bright = readEntry(path("p.kvr"), 6);
    EXPECT_EQ(32u, bright.bits);
    ASSERT_EQ(8u, bright.pixels.size());
    EXPECT_EQ(90, bright.pixels[7]);  // 3 x 30, as a picture entry gives it
    EXPECT_EQ(255, bright.pixels[3]);

    // The JPEG keeps its image data; only the JFIF density changed, to 96 dpi.
    const EntryPixels jpeg = readEntry(path("p.kvr"), 7);
    std::vector<unsigned char> original;
    ASSERT_TRUE(readFileBytes(path("dpi72.jpg"), original));
    EXPECT_EQ(kEntryCompressed, jpeg.type);
    ASSERT_EQ(original.size(), jpeg.bytes.size());
    size_t differing = 0;
    for (size_t i = 0; i < original.size(); ++i) differing += original[i] != jpeg.bytes[i];
    EXPECT_EQ(2u, differing);  // the low bytes of both densities, 72 to 96
    ASSERT_TRUE(writeFileBytes(path("again.jpg"), jpeg.bytes));
    const ToolRun again = kvrpack({"create", path("q.kvr"), path("m.ms3d"), path("again.jpg")});
    EXPECT_FALSE(contains(again.out, "density")) << again.out;

    const ToolRun check = kvrpack({"check", path("p.kvr")});
    EXPECT_EQ(0, check.status) << check.out;
    EXPECT_FALSE(contains(check.err, "warning")) << check.err;
}

// The output is never one of the inputs, however it is spelled; nothing is written then.
TEST_F(KvrpackAuthoring, CreateRefusesToOverwriteAnInput) {
    Ms3dModel model;
    buildSampleModel(model);
    ASSERT_TRUE(writeMs3dFile(path("m.ms3d"), model));
    ASSERT_TRUE(writeFileBytes(path("t.tga"), greyTga()));
    ASSERT_EQ(0, link(path("t.tga").c_str(), path("hard.tga").c_str()));
    std::filesystem::create_directory(path("sub"));
    std::vector<unsigned char> before;
    ASSERT_TRUE(readFileBytes(path("m.ms3d"), before));
    struct Case {
        const char* name;
        std::string out;
        std::vector<std::string> inputs;
    };
    const std::vector<Case> cases = {
        {"the model", path("m.ms3d"), {path("m.ms3d"), path("t.tga")}},
        {"the model spelled otherwise", path("sub/../m.ms3d"), {path("m.ms3d")}},
        {"an image with its alpha", path("t.tga"), {path("m.ms3d"), path("t.tga") + ":alpha=1"}},
        {"a hard link to an image", path("hard.tga"), {path("m.ms3d"), path("t.tga")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"create", c.out};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        const ToolRun run = kvrpack(args);
        EXPECT_EQ(2, run.status);
        EXPECT_TRUE(contains(run.err, "is also the input")) << run.err;
        std::vector<unsigned char> after;
        ASSERT_TRUE(readFileBytes(path("m.ms3d"), after));
        EXPECT_EQ(before, after);
        ASSERT_TRUE(readFileBytes(path("t.tga"), after));
        EXPECT_EQ(greyTga(), after);
    }
}

}  // namespace
}  // namespace es
