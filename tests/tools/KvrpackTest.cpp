// The pack tool end to end: the program itself on files made here (a model from the writers,
// images from ImageMagick), its output, exit codes and the packs it makes.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/LittleEndian.h"
#include "packwriter/FileBytes.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "support/SampleModel.h"
#include "tools/KvrpackRun.h"
#include "support/TempFolder.h"

namespace es {
namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(readFileBytes(path, bytes)) << path;
    return bytes;
}

void putU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

class Kvrpack : public testing::Test {
protected:
    TempFolder folder;

    ToolRun kvrpack(const std::vector<std::string>& args) { return runKvrpack(folder, args); }

    void convert(const std::string& args) {
        ASSERT_EQ(0, std::system(("cd '" + folder.path + "' && convert " + args).c_str())) << args;
    }

    // model.ms3d from the writers, a.tga, b.jpg (96 dpi, so it goes in as it is) and c.png from
    // ImageMagick, pack.kvr of them all; the PNG becomes a TGA entry.
    void makeInputsAndPack() {
        Ms3dModel model;
        buildSampleModel(model);
        ASSERT_TRUE(writeMs3dFile(path("model.ms3d"), model));
        convert("-size 16x16 xc:red a.tga");
        convert("-size 32x16 xc:blue -density 96 -units PixelsPerInch b.jpg");
        convert("-size 8x8 xc:green c.png");
        const ToolRun run = kvrpack({"create", path("pack.kvr"), path("model.ms3d"), path("a.tga"),
                                     path("b.jpg") + ":alpha=2", path("c.png") + ":alpha=1"});
        ASSERT_EQ(0, run.status) << run.err;
        // Three images for two materials is allowed, with a warning.
        EXPECT_NE(std::string::npos,
                  run.err.find("the model has 2 materials but 3 images were given"))
            << run.err;
    }

    std::string path(const std::string& name) const { return folder.file(name); }
};

TEST_F(Kvrpack, CreateThenListInfoExtractAndCheck) {
    makeInputsAndPack();
    const std::vector<unsigned char> model = fileBytes(path("model.ms3d"));
    const std::vector<unsigned char> tga = fileBytes(path("a.tga"));
    const std::vector<unsigned char> jpg = fileBytes(path("b.jpg"));

    // list: the directory, entries laid out one after the other behind it.
    const ToolRun list = kvrpack({"list", path("pack.kvr")});
    ASSERT_EQ(0, list.status) << list.err;
    const size_t first = 24 + 4 * 28;
    std::ostringstream expected;
    expected << "index=0 type=0 alpha=0 offset=" << first << " size=" << model.size() << "\n"
             << "index=1 type=1 alpha=0 offset=" << first + model.size() << " size=" << tga.size()
             << "\n"
             << "index=2 type=3 alpha=2 offset=" << first + model.size() + tga.size()
             << " size=" << jpg.size() << "\n"
             << "index=3 type=1 alpha=1 offset=" << first + model.size() + tga.size() + jpg.size()
             << " size=";
    EXPECT_EQ(0u, list.out.find(expected.str())) << list.out;
    const std::vector<unsigned char> pack = fileBytes(path("pack.kvr"));
    const size_t converted = pack.size() - (first + model.size() + tga.size() + jpg.size());
    EXPECT_EQ(expected.str() + std::to_string(converted) + "\n", list.out);
    EXPECT_EQ(~static_cast<uint32_t>(pack.size()), readU32(pack.data() + 16));
    EXPECT_EQ(0u, readU32(pack.data() + 4));
    EXPECT_EQ(0u, readU32(pack.data() + 8));

    // info --json
    const ToolRun info = kvrpack({"info", path("pack.kvr"), "--json"});
    ASSERT_EQ(0, info.status) << info.err;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream text(info.out);
    ASSERT_TRUE(Json::parseFromStream(builder, text, &root, &errors)) << errors << info.out;
    EXPECT_EQ(4, root["entries"].asInt());
    const Json::Value& m = root["model"];
    EXPECT_EQ(4, m["vertices"].asInt());
    EXPECT_EQ(3, m["triangles"].asInt());
    EXPECT_EQ(2, m["groups"].asInt());
    EXPECT_EQ(2, m["materials"].asInt());
    EXPECT_EQ(3, m["joints"].asInt());
    EXPECT_EQ(24.0, m["animationFps"].asDouble());
    EXPECT_EQ(100, m["totalFrames"].asInt());
    EXPECT_NEAR(4166.667, m["totalTime"].asDouble(), 1e-3);
    EXPECT_EQ("wings_and_a_name_of_32_bytes_xyz", m["groupList"][1]["name"].asString());
    EXPECT_EQ(-1, m["groupList"][1]["material"].asInt());
    EXPECT_EQ(2, m["groupList"][0]["triangles"].asInt());
    EXPECT_EQ("skin.tga", m["materialList"][0]["texture"].asString());
    EXPECT_EQ("root", m["jointList"][1]["parent"].asString());
    EXPECT_EQ(2, m["jointList"][0]["rotationKeys"].asInt());
    EXPECT_EQ(3, m["jointList"][1]["translationKeys"].asInt());
    const Json::Value& textures = root["textures"];
    ASSERT_EQ(3u, textures.size());
    const int want[3][5] = {{0, 1, 0, 16, 16}, {1, 3, 2, 32, 16}, {2, 1, 1, 8, 8}};
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i][0], textures[i]["index"].asInt());
        EXPECT_EQ(want[i][1], textures[i]["type"].asInt());
        EXPECT_EQ(want[i][2], textures[i]["alphaMode"].asInt());
        EXPECT_EQ(want[i][3], textures[i]["width"].asInt());
        EXPECT_EQ(want[i][4], textures[i]["height"].asInt());
    }

    // The text form names the same things.
    const ToolRun plain = kvrpack({"info", path("pack.kvr")});
    ASSERT_EQ(0, plain.status) << plain.err;
    EXPECT_NE(std::string::npos,
              plain.out.find("model: 4 vertices, 3 triangles, 2 groups, 2 materials, 3 joints\n"));
    EXPECT_NE(
        std::string::npos,
        plain.out.find("joint 1 \"neck\": parent \"root\", 0 rotation keys, 3 translation keys\n"));
    EXPECT_NE(
        std::string::npos,
        plain.out.find("texture 1: entry 2, type 3 (compressed picture), alpha 2, 32 x 16\n"));

    // extract into a folder that does not exist yet: every entry byte for byte.
    const std::string out = path("out/nested");
    const ToolRun extract = kvrpack({"extract", path("pack.kvr"), out});
    ASSERT_EQ(0, extract.status) << extract.err;
    EXPECT_EQ(model, fileBytes(out + "/model.ms3d"));
    EXPECT_EQ(tga, fileBytes(out + "/texture-0.tga"));
    EXPECT_EQ(jpg, fileBytes(out + "/texture-1.jpg"));
    EXPECT_EQ(converted, fileBytes(out + "/texture-2.tga").size());

    const ToolRun check = kvrpack({"check", path("pack.kvr")});
    EXPECT_EQ(0, check.status) << check.err;
    EXPECT_EQ("ok\n", check.out);
}

// Names are whatever bytes the file holds: JSON stays valid and the text form stays on its line.
TEST_F(Kvrpack, InfoEscapesNamesOfAnyBytes) {
    Ms3dModel model;
    buildSampleModel(model);
    const char odd[] = "a\"b\\c\nd\xE9";
    std::memcpy(model.groups[0].name, odd, sizeof odd);
    std::memset(model.joints[2].name, 'J', sizeof model.joints[2].name);  // no terminator at all
    ASSERT_TRUE(writeMs3dFile(path("odd.ms3d"), model));
    ASSERT_EQ(0, kvrpack({"create", path("odd.kvr"), path("odd.ms3d")}).status);

    const ToolRun json = kvrpack({"info", path("odd.kvr"), "--json"});
    ASSERT_EQ(0, json.status) << json.err;
    Json::Value root;
    std::string errors;
    std::istringstream text(json.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &root, &errors)) << errors;
    // Bytes from 128 up read as Latin-1.
    EXPECT_EQ("a\"b\\c\nd\xC3\xA9", root["model"]["groupList"][0]["name"].asString());
    EXPECT_EQ(std::string(32, 'J'), root["model"]["jointList"][2]["name"].asString());

    const ToolRun plain = kvrpack({"info", path("odd.kvr")});
    ASSERT_EQ(0, plain.status) << plain.err;
    EXPECT_NE(std::string::npos, plain.out.find("group 0 \"a\\\"b\\\\c\\x0Ad\\xE9\": material 0"))
        << plain.out;
}

// Each damage to a good pack, and the line check prints: the saver's own message where it shows
// one, else "(no message) " and the fault.
TEST_F(Kvrpack, CheckReportsWhatTheSaverShows) {
    makeInputsAndPack();
    const std::vector<unsigned char> good = fileBytes(path("pack.kvr"));
    const uint32_t length = static_cast<uint32_t>(good.size());
    const size_t model = 24 + 4 * 28;
    const size_t tga = readU32(good.data() + 24 + 28 + 4);
    const size_t jpgEntry = 24 + 2 * 28;

    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        std::string expected;
    };
    // The line after a reader's general message names the entry and what its header holds.
    const size_t modelSize = readU32(good.data() + 24);
    const std::string modelPlace = ", in an entry of " + std::to_string(modelSize) +
                                   " bytes at offset 136 of a file of " + std::to_string(length) +
                                   " bytes\n";
    auto tgaDetail = [](const std::string& header) {
        return "entry 1 (the texture of material 0): a TGA of " + header;
    };
    auto resize = [](std::vector<unsigned char>& p, size_t size) {
        p.resize(size);
        putU32(p, 16, ~static_cast<uint32_t>(size));
    };
    const std::vector<Case> cases = {
        {"bad magic", [](auto& p) { p[0] = 'X'; },
         "(no message) not a pack: it does not begin with \"KVRF\"\n"},
        {"sizeCheck one byte long", [&](auto& p) { putU32(p, 16, ~(length + 1)); },
         "(no message) not a pack: its size check is for " + std::to_string(length + 1) +
             " bytes but the file has " + std::to_string(length) + "\n"},
        {"extended file", [](auto& p) { p.push_back(0); },
         "(no message) not a pack: its size check is for " + std::to_string(length) +
             " bytes but the file has " + std::to_string(length + 1) + "\n"},
        {"shorter than a header", [&](auto& p) { p.resize(10); },
         "(no message) not a pack: 10 bytes, shorter than the 24-byte header\n"},
        {"directory past the end", [&](auto& p) { putU32(p, 20, length - 28); },
         "(no message) not a pack: its directory (4 entries of 28 bytes at offset " +
             std::to_string(length - 28) + ") runs past the end of the file (" +
             std::to_string(length) + " bytes)\n"},
        {"no entries", [&](auto& p) { putU32(p, 12, 0); },
         "(no message) the pack has no entries, so no model\n"},
        {"bad MS3D identifier", [&](auto& p) { p[model + 3] = 'X'; },
         "Not a valid MS3D file!\nentry 0 (the model): identifier \"MS3X000000\", version 4; a "
         "model begins \"MS3D000000\" with version 3 or 4" +
             modelPlace},
        {"MS3D version 5", [&](auto& p) { p[model + 10] = 5; },
         "Not a valid MS3D file!\nentry 0 (the model): identifier \"MS3D000000\", version 5; a "
         "model begins \"MS3D000000\" with version 3 or 4" +
             modelPlace},
        {"MS3D cut short", [&](auto& p) { resize(p, model + 100); },
         "Not a valid MS3D file!\nentry 0 (the model): the identifier and version are right, so "
         "the body is shorter than its counts claim, in an entry of " +
             std::to_string(modelSize) + " bytes at offset 136 of a file of 236 bytes\n"},
        {"TGA of type 1", [&](auto& p) { p[tga + 2] = 1; },
         "TGA file be type 2 or type 10 \n" + tgaDetail("image type 1, 16 x 16 pixels at 24 bits "
                                                        "per pixel, no image ID, no colour map")},
        {"TGA with an image ID", [&](auto& p) { p[tga] = 4; },
         "TGA file be type 2 or type 10 \n" +
             tgaDetail("image type 2, 16 x 16 pixels at 24 bits per pixel, an image ID of 4 "
                       "bytes")},
        {"TGA of 16 bits", [&](auto& p) { p[tga + 16] = 16; },
         "Invalid texture information\nentry 1 (the texture of material 0): 16 bits per pixel: "
         "the saver reads only 24 and 32; a TGA of image type 2, 16 x 16 pixels at 16 bits"},
        {"TGA of zero width", [&](auto& p) { p[tga + 12] = 0; },
         "Invalid texture information\nentry 1 (the texture of material 0): 0 × 16 pixels: an "
         "image without pixels; a TGA of image type 2, 0 x 16 pixels"},
        {"TGA one pixel wider than the saver draws",
         [&](auto& p) {
             p[tga + 12] = 0x01;
             p[tga + 13] = 0x10;
         },
         "Invalid texture information\nentry 1 (the texture of material 0): 4097 × 16 pixels: "
         "wider than the 4096 the saver draws; a TGA of image type 2, 4097 x 16 pixels"},
        {"TGA taller than the file", [&](auto& p) { p[tga + 15] = 0x0F; },
         "Could not read image data\n" + tgaDetail("image type 2, 16 x 3856 pixels")},
        {"TGA cut short", [&](auto& p) { resize(p, tga + 12); },
         "Could not read info header\nentry 1 (the texture of material 0): a TGA header is 18 "
         "bytes, the entry holds 12 bytes"},
        {"JPEG that does not decode", [&](auto& p) { p[readU32(p.data() + jpgEntry + 4)] = 0; },
         "(no message) entry 2: the picture cannot be decoded\n"},
        {"JPEG entry outside the file", [&](auto& p) { putU32(p, jpgEntry + 4, length); },
         "(no message) entry 2 lies outside the file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(writeFileBytes(path("damaged.kvr"), bytes));
        const ToolRun run = kvrpack({"check", path("damaged.kvr")});
        EXPECT_EQ(1, run.status) << run.err;
        EXPECT_EQ(0u, run.out.find(c.expected)) << run.out;
        EXPECT_EQ(c.expected.back() == '\n' ? c.expected.size() : run.out.size(), run.out.size())
            << run.out;
    }
}

// Entries that run past the end of the file load as the saver loads them (it reads no further
// than a model or TGA needs), but extract cannot write them whole: check warns in its words.
TEST_F(Kvrpack, CheckWarnsAboutEntriesPastTheEndAsExtractRefusesThem) {
    makeInputsAndPack();
    const std::vector<unsigned char> good = fileBytes(path("pack.kvr"));
    const auto record = [](uint32_t entry) { return 24 + 28 * size_t{entry}; };
    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        uint32_t entry;  // the one outside the file
    };
    const std::vector<Case> cases = {
        {"the model's size past the end",
         [&](auto& p) { putU32(p, record(0), readU32(p.data() + record(0)) + 100000); }, 0},
        {"a TGA's size past the end",
         [&](auto& p) { putU32(p, record(1), static_cast<uint32_t>(p.size())); }, 1},
        // The extra record is made of the model's first bytes: a size far past the end, and a
        // type the saver skips.
        {"an entry count one too large", [&](auto& p) { putU32(p, 12, 5); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(writeFileBytes(path("long.kvr"), bytes));
        const std::string outside = "entry " + std::to_string(c.entry) + " lies outside the file";
        const ToolRun check = kvrpack({"check", path("long.kvr")});
        EXPECT_EQ(0, check.status) << check.out;
        EXPECT_EQ("ok\n", check.out);
        EXPECT_NE(std::string::npos, check.err.find("kvrpack: warning: " + outside +
                                                    ": the saver reads no further than it "
                                                    "needs, but kvrpack extract refuses the pack"))
            << check.err;
        EXPECT_EQ(0, kvrpack({"info", path("long.kvr")}).status);
        const ToolRun extract = kvrpack({"extract", path("long.kvr"), path("out")});
        EXPECT_EQ(1, extract.status);
        EXPECT_EQ("kvrpack: " + path("long.kvr") + ": " + outside + "\n", extract.err);
    }
}

// A pack cut anywhere (its size check made to match) is refused with its message and at most one
// line of detail, never a crash.
TEST_F(Kvrpack, CheckRefusesPacksCutAnywhere) {
    makeInputsAndPack();
    const std::vector<unsigned char> good = fileBytes(path("pack.kvr"));
    for (size_t cut = 24; cut < good.size(); cut += good.size() / 13) {
        SCOPED_TRACE(cut);
        std::vector<unsigned char> bytes(good.begin(),
                                         good.begin() + static_cast<std::ptrdiff_t>(cut));
        putU32(bytes, 16, ~static_cast<uint32_t>(cut));
        ASSERT_TRUE(writeFileBytes(path("cut.kvr"), bytes));
        const ToolRun run = kvrpack({"check", path("cut.kvr")});
        EXPECT_EQ(1, run.status) << run.err;
        EXPECT_GE(2, std::count(run.out.begin(), run.out.end(), '\n')) << run.out;
        EXPECT_NE(0u, run.out.find("ok\n"));
    }
}

TEST_F(Kvrpack, CreateRefusesWhatTheSaverWouldRefuse) {
    Ms3dModel model;
    buildSampleModel(model);
    ASSERT_TRUE(writeMs3dFile(path("model.ms3d"), model));
    ASSERT_TRUE(writeFileBytes(path("text.ms3d"), {'h', 'e', 'l', 'l', 'o'}));
    ASSERT_TRUE(writeFileBytes(path("text.png"), {'h', 'e', 'l', 'l', 'o'}));
    convert("-size 4x4 xc:red -type Palette palette.tga");
    convert("-size 4x4 xc:red -type TrueColor -compress RLE rle.tga");
    convert("-size 4x4 xc:red -type TrueColor good.tga");

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string m = path("model.ms3d");
    const std::vector<Case> cases = {
        {"model that is not MS3D", {path("text.ms3d")}, 1, "Not a valid MS3D file!"},
        {"colour-mapped TGA", {m, path("palette.tga")}, 1, "TGA file be type 2 or type 10 "},
        {"PNG that does not decode", {m, path("text.png")}, 1, "the picture cannot be decoded"},
        {"missing model", {path("none.ms3d")}, 2, "cannot be read"},
        {"missing image", {m, path("none.tga")}, 2, "cannot be read"},
        {"unknown image kind", {m, path("a.bmp")}, 2, "not a .tga, .jpg, .jpeg or .png image"},
        {"alpha out of range", {m, path("good.tga") + ":alpha=3"}, 2, "alpha must be 0, 1 or 2"},
        {"alpha not a number", {m, path("good.tga") + ":alpha=x"}, 2, "alpha must be 0, 1 or 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"create", path("out.kvr")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = kvrpack(args);
        EXPECT_EQ(c.status, run.status);
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(path("out.kvr")));
    }

    // ToolRun-length TGA from another tool goes in as it is; an unwritable output is a file error.
    EXPECT_EQ(0, kvrpack({"create", path("out.kvr"), m, path("rle.tga"), path("good.tga")}).status);
    EXPECT_EQ(0, kvrpack({"check", path("out.kvr")}).status);
    EXPECT_EQ(2, kvrpack({"create", path("no/such/out.kvr"), m}).status);
}

// Images the saver refuses only for a limit, or with a message that does not say why: create and
// check name the limit or the reason; check keeps the saver's own message where it shows one.
TEST_F(Kvrpack, CreateAndCheckNameTheLimitAnImageBreaks) {
    Ms3dModel model;
    buildSampleModel(model);
    ASSERT_TRUE(writeMs3dFile(path("model.ms3d"), model));
    convert("-size 4097x1 xc:red wide.png");
    convert("-size 1x4097 xc:red tall.jpg");
    convert("-size 4097x4097 xc:red -quality 10 huge.jpg");
    convert("-size 8x8 xc:red -colorspace CMYK cmyk.jpg");
    convert("-size 4097x1 xc:red -type TrueColor wide.tga");
    convert("-size 4x4 xc:red -type TrueColor -depth 5 deep.tga");
    const std::string wider = "4097 × 1 pixels: wider than the 4096 the saver draws";
    const std::string entry1 = "entry 1 (the texture of material 0): ";
    struct Case {
        const char* image;
        uint32_t type;        // of its entry in a pack made without the tool
        std::string created;  // part of create's refusal
        std::string checked;  // check's output, from its start
    };
    const std::vector<Case> cases = {
        {"wide.png", kEntryCompressed, "wide.png: " + wider, "(no message) entry 1: " + wider},
        {"tall.jpg", kEntryCompressed, "1 × 4097 pixels: taller than the 4096 the saver draws",
         "(no message) entry 1: 1 × 4097 pixels: taller than the 4096 the saver draws\n"},
        {"huge.jpg", kEntryCompressed, "4097 × 4097 pixels: wider and taller than the 4096",
         "(no message) entry 1: 4097 × 4097 pixels: wider and taller than the 4096 the saver "
         "draws\n"},
        {"cmyk.jpg", kEntryCompressed,
         "cmyk.jpg: CMYK JPEG: the saver decodes only greyscale and colour JPEGs",
         "(no message) entry 1: CMYK JPEG: the saver decodes only greyscale and colour JPEGs\n"},
        {"wide.tga", kEntryTga, "wide.tga: Invalid texture information (" + wider + ")",
         "Invalid texture information\n" + entry1 + wider + "; a TGA of image type 2, 4097 x 1"},
        {"deep.tga", kEntryTga,
         "deep.tga: Invalid texture information (16 bits per pixel: the saver reads only 24 and "
         "32)",
         "Invalid texture information\n" + entry1 +
             "16 bits per pixel: the saver reads only 24 and 32; a TGA of image type 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const ToolRun create =
            kvrpack({"create", path("out.kvr"), path("model.ms3d"), path(c.image)});
        EXPECT_EQ(1, create.status);
        EXPECT_NE(std::string::npos, create.err.find(c.created)) << create.err;
        PackWriter pack;
        pack.add(0, 0, fileBytes(path("model.ms3d")));
        pack.add(c.type, 0, fileBytes(path(c.image)));
        ASSERT_TRUE(pack.writeFile(path("made.kvr")));
        const ToolRun check = kvrpack({"check", path("made.kvr")});
        EXPECT_EQ(1, check.status) << check.err;
        EXPECT_EQ(0u, check.out.find(c.checked)) << check.out;
    }
}

// What create may write to: a new file or an existing pack; --force for any other regular file;
// never a folder, a device or a FIFO. A link is written through to the file it leads to and stays.
TEST_F(Kvrpack, CreateWritesOnlyNewFilesAndPacks) {
    Ms3dModel sample;
    buildSampleModel(sample);
    ASSERT_TRUE(writeMs3dFile(path("model.ms3d"), sample));
    const std::vector<unsigned char> model = fileBytes(path("model.ms3d"));
    ASSERT_EQ(0, kvrpack({"create", path("made.kvr"), path("model.ms3d")}).status);
    const std::vector<unsigned char> made = fileBytes(path("made.kvr"));
    PackWriter older;
    older.add(0, 0, model);
    older.add(2, 0, {1, 2, 3});
    std::vector<unsigned char> old;
    ASSERT_TRUE(older.write(old));

    namespace fs = std::filesystem;
    const auto put = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
        ASSERT_TRUE(writeFileBytes(path(name), bytes));
    };
    const auto link = [&](const std::string& to, const std::string& name) {
        fs::create_symlink(to, path(name));
    };
    const auto type = [&](const std::string& name) {
        std::error_code error;
        return fs::symlink_status(path(name), error).type();
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string output;
        bool force;
        int status;
        std::string said;             // part of stderr, for a refusal
        std::function<void()> after;  // what must hold afterwards
    };
    const auto holds = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
        return [&, name, bytes] { EXPECT_EQ(bytes, fileBytes(path(name))) << name; };
    };
    const auto isA = [&](const std::string& name, fs::file_type kind) {
        return [&, name, kind] { EXPECT_EQ(kind, type(name)) << name; };
    };
    const auto linkTo = [&](const std::string& name, const std::string& to) {
        return [&, name, to] {
            EXPECT_EQ(fs::file_type::symlink, type(name));
            std::error_code error;
            EXPECT_EQ(to, fs::read_symlink(path(name), error).string());
        };
    };
    const std::string first = "; the output comes first: kvrpack create OUT.kvr MODEL.ms3d ...";
    const std::vector<Case> cases = {
        {"a new file", [] {}, "new.kvr", false, 0, "", holds("new.kvr", made)},
        {"an existing pack", [&] { put("p.kvr", old); }, "p.kvr", false, 0, "",
         holds("p.kvr", made)},
        {"the model named first by mistake", [&] { put("m.ms3d", model); }, "m.ms3d", false, 2,
         "the output " + path("m.ms3d") + " is not a pack: it does not begin with \"KVRF\"; " +
             "nothing was written" + first,
         holds("m.ms3d", model)},
        {"the model named first, with --force", [&] { put("m.ms3d", model); }, "m.ms3d", true, 0,
         "", holds("m.ms3d", made)},
        {"a .kvr that is not a pack",
         [&] {
             put("t.kvr", {'t', 'e', 'x', 't'});
         },
         "t.kvr", false, 2,
         "t.kvr is not a pack: it does not begin with \"KVRF\"; nothing was written (--force",
         holds("t.kvr", {'t', 'e', 'x', 't'})},
        {"a pack not named .kvr", [&] { put("p.bin", old); }, "p.bin", false, 2,
         "p.bin is not named .kvr; nothing was written (--force replaces it)", holds("p.bin", old)},
        {"a read-only pack",
         [&] {
             put("r.kvr", old);
             fs::permissions(path("r.kvr"), fs::perms::owner_read | fs::perms::group_read);
         },
         "r.kvr", false, 2, "r.kvr is read-only; nothing was written (--force replaces it)",
         holds("r.kvr", old)},
        {"a read-only pack, with --force, stays read-only",
         [&] {
             put("r.kvr", old);
             fs::permissions(path("r.kvr"), fs::perms::owner_read);
         },
         "r.kvr", true, 0, "",
         [&] {
             EXPECT_EQ(made, fileBytes(path("r.kvr")));
             EXPECT_EQ(fs::perms::owner_read, fs::status(path("r.kvr")).permissions());
         }},
        {"a FIFO, even with --force", [&] { ASSERT_EQ(0, mkfifo(path("f.kvr").c_str(), 0600)); },
         "f.kvr", true, 2, "f.kvr is a FIFO; nothing was written, not even with --force",
         isA("f.kvr", fs::file_type::fifo)},
        {"a link to /dev/null, even with --force", [&] { link("/dev/null", "n.kvr"); }, "n.kvr",
         true, 2,
         "n.kvr (a symbolic link to /dev/null) is a character device; nothing was written, not "
         "even with --force",
         linkTo("n.kvr", "/dev/null")},
        {"a folder, even with --force", [&] { fs::create_directory(path("d.kvr")); }, "d.kvr", true,
         2, "d.kvr is a folder; nothing was written, not even with --force",
         isA("d.kvr", fs::file_type::directory)},
        {"a link to a pack is written through",
         [&] {
             fs::create_directory(path("packs"));
             put("packs/p.kvr", old);
             link("packs/p.kvr", "l.kvr");
         },
         "l.kvr", false, 0, "",
         [&] {
             linkTo("l.kvr", "packs/p.kvr")();
             EXPECT_EQ(made, fileBytes(path("packs/p.kvr")));
         }},
        {"a link to a model",
         [&] {
             put("m.ms3d", model);
             link("m.ms3d", "l.kvr");
         },
         "l.kvr", false, 2, "l.kvr (a symbolic link to " + path("m.ms3d") + ") is not a pack",
         [&] {
             linkTo("l.kvr", "m.ms3d")();
             EXPECT_EQ(model, fileBytes(path("m.ms3d")));
         }},
        {"a link to nothing", [&] { link("nothing.kvr", "l.kvr"); }, "l.kvr", true, 2,
         "l.kvr is a symbolic link to nothing (or a loop of links); nothing was written",
         [&] {
             linkTo("l.kvr", "nothing.kvr")();
             EXPECT_FALSE(fs::exists(path("nothing.kvr")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"new.kvr", "p.kvr", "m.ms3d", "t.kvr", "p.bin", "r.kvr", "f.kvr",
                                 "n.kvr", "d.kvr", "l.kvr", "packs"})
            fs::remove_all(path(name));
        c.make();
        std::vector<std::string> args = {"create", path(c.output), path("model.ms3d")};
        if (c.force) args.push_back("--force");
        const ToolRun run = kvrpack(args);
        EXPECT_EQ(c.status, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run.err;
        c.after();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path))
            EXPECT_EQ(std::string::npos, entry.path().string().find(".partial")) << entry.path();
    }
}

// Every form of the command line, accepted or refused: options anywhere, "--opt=value", "--"
// ending the options, two dashes only (but -h), exit 2 and a line naming the fault for usage.
TEST_F(Kvrpack, CommandLineForms) {
    makeInputsAndPack();
    const std::string pack = path("pack.kvr");
    ASSERT_TRUE(writeFileBytes(path("junk"), {1, 2, 3}));
    ASSERT_TRUE(writeFileBytes(path("-dash.kvr"), fileBytes(pack)));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string said;  // part of stdout (status 0) or stderr
    };
    const std::vector<Case> cases = {
        {"info, option first", {"info", "--json", pack}, 0, "{\"entries\":4"},
        {"info, option last", {"info", pack, "--json"}, 0, "{\"entries\":4"},
        {"option before the command", {"--json", "info", pack}, 0, "{\"entries\":4"},
        {"check --as VALUE", {"check", "--as", "sky", pack}, 0, "ok"},
        {"check --as=VALUE", {"check", pack, "--as=sky"}, 0, "ok"},
        {"a file named like an option after --", {"list", "--", path("-dash.kvr")}, 0, "index=0"},
        {"-h", {"-h"}, 0, "kvrpack check PACK"},
        {"help anywhere", {"list", "--help"}, 0, "kvrpack check PACK"},
        {"no command", {}, 2, "kvrpack: no command given"},
        {"unknown command", {"pack"}, 2, "kvrpack: unknown command \"pack\""},
        {"unknown option",
         {"info", pack, "--yaml"},
         2,
         "kvrpack: unknown option --yaml (see kvrpack --help)\n"},
        {"unknown option with a value",
         {"info", "--yaml=1", pack},
         2,
         "kvrpack: unknown option --yaml (see kvrpack --help)\n"},
        {"one dash is not this tool's form",
         {"info", pack, "-json"},
         2,
         "kvrpack: unknown option -json (see kvrpack --help)\n"},
        {"--json where it means nothing",
         {"list", pack, "--json"},
         2,
         "kvrpack: --json is an option of info only"},
        {"--as where it means nothing",
         {"info", pack, "--as", "city"},
         2,
         "kvrpack: --as is an option of check and import only"},
        {"--force where it means nothing",
         {"extract", pack, path("x"), "--force"},
         2,
         "kvrpack: --force is an option of create and import only"},
        {"--as without a role",
         {"check", pack, "--as"},
         2,
         "kvrpack: --as needs a value (see kvrpack --help)\n"},
        {"--as with an unknown role",
         {"check", pack, "--as", "moon"},
         2,
         "kvrpack: --as must be city, sky or dragon, not moon"},
        {"a switch with a value",
         {"info", pack, "--json=yes"},
         2,
         "kvrpack: --json takes no value (see kvrpack --help)\n"},
        {"create without a model", {"create", path("o.kvr")}, 2, "create needs"},
        {"list without a pack", {"list"}, 2, "list needs one pack"},
        {"list of two packs", {"list", path("junk"), path("junk")}, 2, "list needs one pack"},
        {"extract without a folder", {"extract", path("junk")}, 2, "extract needs"},
        {"check of a missing file", {"check", path("missing.kvr")}, 2, "cannot be read"},
        {"check of a folder", {"check", folder.path}, 2, "cannot be read"},
        {"list of a missing file", {"list", path("missing.kvr")}, 2, "cannot be read"},
        {"list of a file that is not a pack", {"list", path("junk")}, 1, "not a pack"},
        {"info of a file that is not a pack", {"info", path("junk"), "--json"}, 1, "not a pack"},
        {"extract of a file that is not a pack",
         {"extract", path("junk"), path("x")},
         1,
         "not a pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = kvrpack(c.args);
        EXPECT_EQ(c.status, run.status) << run.err;
        const std::string& said = c.status == 0 ? run.out : run.err;
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
    }
}

}  // namespace
}  // namespace es
