#include "assets/Pipeline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "assets/AssetFixtures.h"
#include "assets/CompressedImage.h"
#include "assets/TgaReader.h"
#include "assets/PackFile.h"
#include "assets/PackShelf.h"
#include "base/gl.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/OffscreenContext.h"
#include "support/GlTexture.h"
#include "support/ImageFiles.h"
#include "support/RecordingPlatform.h"
#include "support/SampleModel.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct PipelineTest : testing::Test {
    es::OffscreenContext context;
    es::test::RecordingPlatform platform;
    es::LinuxPlatform linuxPlatform;
    es::TempFolder folder;

    void SetUp() override { ASSERT_TRUE(context.create(16, 16)); }

    // Alpha of every texel of texture `id`, bottom row first.
    static Bytes alphas(uint32_t id) {
        int32_t w = 0;
        int32_t h = 0;
        Bytes rgba = es::test::readTexture(id, w, h);
        Bytes a;
        for (size_t i = 3; i < rgba.size(); i += 4) a.push_back(rgba[i]);
        return a;
    }

    static Bytes modelBytes() {
        es::Ms3dModel model;
        es::buildSampleModel(model);
        Bytes bytes;
        EXPECT_TRUE(es::writeMs3d(model, bytes));
        return bytes;
    }

    // A pack of the model, a colour-keyed 2 x 2 TGA and an entry of a type no loader knows.
    static es::PackWriter modelTgaAndUnknownEntry() {
        es::PackWriter writer;
        writer.add(0, 0, modelBytes());
        writer.add(es::kEntryTga, es::kAlphaColourKey,
                   tgaBytes({0, 0, 0, 255, 255, 255, 0, 0, 0, 9, 8, 7}, 2, 2, 24));
        writer.add(2, 0, {1, 2, 3, 4});
        return writer;
    }

    static Bytes tgaBytes(const Bytes& pixels, uint32_t w, uint32_t h, uint32_t bits,
                          es::TgaEncoding encoding = es::TgaEncoding::RunLength) {
        Bytes out;
        EXPECT_TRUE(es::writeTga(pixels.data(), w, h, bits, encoding, out));
        return out;
    }

    std::string packFile(const es::PackWriter& writer) {
        Bytes bytes;
        EXPECT_TRUE(writer.write(bytes));
        return es::test::writeFixture(folder, "t.kvr", bytes);
    }
};

TEST_F(PipelineTest, UploadAppliesTheAlphaModes) {
    struct Case {
        const char* name;
        uint32_t bits;
        int32_t mode;
        Bytes pixels;  // three pixels in a row
        Bytes alpha;
    };
    const Case cases[] = {
        {"colour key on a black first pixel", 24, 1, {0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 255, 0}},
        {"brightness", 24, 2, {200, 10, 30, 0, 0, 0, 1, 90, 2}, {200, 0, 90}},
        {"opaque for mode 0", 24, 0, {0, 0, 0, 0, 0, 0, 9, 9, 9}, {255, 255, 255}},
        {"opaque for mode 3", 24, 3, {0, 0, 0, 0, 0, 0, 9, 9, 9}, {255, 255, 255}},
        {"32 bits keep their alpha under colour key",
         32,
         1,
         {0, 0, 0, 17, 0, 0, 0, 0, 5, 5, 5, 255},
         {17, 0, 255}},
        {"32 bits keep their alpha under brightness",
         32,
         2,
         {200, 0, 0, 3, 0, 0, 0, 99, 5, 5, 5, 255},
         {3, 99, 255}},
    };
    for (const Case& c : cases) {
        es::TextureEntry texture;
        es::test::RecordingPlatform readerPlatform;
        std::string path =
            es::test::writeFixture(folder, "i.tga", tgaBytes(c.pixels, 3, 1, c.bits));
        std::ifstream stream(path, std::ios::binary);
        ASSERT_TRUE(es::readTga(texture, &stream)) << c.name;
        ASSERT_TRUE(es::uploadTexture(texture, c.mode)) << c.name;
        EXPECT_EQ(texture.pixels, nullptr) << c.name;
        ASSERT_NE(texture.textureId, 0u) << c.name;
        EXPECT_EQ(alphas(texture.textureId), c.alpha) << c.name;

        int32_t w = 0;
        int32_t h = 0;
        Bytes rgba = es::test::readTexture(texture.textureId, w, h);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 1);
        const size_t step = c.bits / 8;
        for (size_t p = 0; p < 3; ++p)
            for (size_t k = 0; k < 3; ++k)
                EXPECT_EQ(rgba[p * 4 + k], c.pixels[p * step + k]) << c.name;
        EXPECT_EQ(es::test::textureParameter(texture.textureId, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(es::test::textureParameter(texture.textureId, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(es::test::textureParameter(texture.textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(es::test::textureParameter(texture.textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(es::test::levelWidth(texture.textureId, 1), 0) << "no mipmaps";

        // Releasing deletes the texture.
        const uint32_t id = texture.textureId;
        texture.release();
        EXPECT_FALSE(glIsTexture(id));
        EXPECT_EQ(texture.textureId, 0u);
    }
}

TEST_F(PipelineTest, PackYieldsModelAndOneTexturePerEntryByType) {
    platform.pictureDecoder = &linuxPlatform;
    es::PackWriter writer = modelTgaAndUnknownEntry();
    const Bytes white(8 * 4 * 3, 255);
    writer.add(es::kEntryCompressed, 0, es::test::encodeJpeg(white.data(), 8, 4));
    const std::string path = packFile(writer);

    es::Ms3dModel model;
    es::TextureEntry* textures = nullptr;
    int32_t count = -1;
    ASSERT_TRUE(es::loadPack(path.c_str(), &model, textures, count));
    EXPECT_EQ(model.numVertices, 4);
    ASSERT_EQ(count, 3);
    ASSERT_NE(textures, nullptr);
    EXPECT_NE(textures[0].textureId, 0u);
    EXPECT_EQ(textures[0].width, 2u);
    EXPECT_EQ(alphas(textures[0].textureId), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(textures[1].textureId, 0u);
    EXPECT_NE(textures[2].textureId, 0u);
    EXPECT_EQ(textures[2].width, 8u);
    EXPECT_EQ(textures[2].height, 4u);
    EXPECT_EQ(textures[2].pixels, nullptr);
    EXPECT_EQ(platform.outstandingPictures, 0);
    EXPECT_TRUE(platform.messages.empty());
    delete[] textures;
}

// A pack read ahead onto a shelf (no texture made while it waits) loads into the same model and
// the same texels, wrap and filtering as one loaded directly, its textures made in entry order.
TEST_F(PipelineTest, PackReadAheadLoadsAsTheSamePack) {
    platform.pictureDecoder = &linuxPlatform;
    es::PackWriter writer = modelTgaAndUnknownEntry();
    Bytes picture(8 * 4 * 3);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i * 7);
    writer.add(es::kEntryCompressed, es::kAlphaBrightness,
               es::test::encodeJpeg(picture.data(), 8, 4));
    const std::string path = packFile(writer);

    es::PackShelf shelf;
    const char* paths[] = {path.c_str()};
    shelf.read(paths, 1);
    ASSERT_EQ(shelf.packCount, 1);
    ASSERT_TRUE(shelf.packs[0].read);
    for (int32_t i = 0; i < shelf.packs[0].textureCount; ++i)
        EXPECT_EQ(shelf.packs[0].textures[i].textureId, 0u) << i;

    es::Ms3dModel direct;
    es::TextureEntry* directTextures = nullptr;
    int32_t directCount = 0;
    ASSERT_TRUE(es::loadPack(path.c_str(), &direct, directTextures, directCount));
    es::Ms3dModel ahead;
    es::TextureEntry* aheadTextures = nullptr;
    int32_t aheadCount = 0;
    ASSERT_TRUE(es::loadPack(path.c_str(), &ahead, aheadTextures, aheadCount, &shelf));
    EXPECT_EQ(shelf.packs[0].model.numVertices, 0) << "the model moved off the shelf";
    EXPECT_EQ(ahead.numVertices, direct.numVertices);
    EXPECT_EQ(ahead.numJoints, direct.numJoints);
    ASSERT_EQ(aheadCount, directCount);
    EXPECT_EQ(aheadTextures[1].textureId, 0u);
    EXPECT_LT(aheadTextures[0].textureId, aheadTextures[2].textureId);
    for (int32_t i : {0, 2}) {
        const uint32_t a = aheadTextures[i].textureId;
        const uint32_t d = directTextures[i].textureId;
        ASSERT_NE(a, 0u) << i;
        EXPECT_EQ(aheadTextures[i].pixels, nullptr) << i;
        int32_t w = 0;
        int32_t h = 0;
        int32_t dw = 0;
        int32_t dh = 0;
        EXPECT_EQ(es::test::readTexture(a, w, h), es::test::readTexture(d, dw, dh)) << i;
        EXPECT_EQ(w, dw) << i;
        for (GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_MIN_FILTER})
            EXPECT_EQ(es::test::textureParameter(a, parameter),
                      es::test::textureParameter(d, parameter))
                << i;
    }
    EXPECT_EQ(platform.outstandingPictures, 0);
    EXPECT_TRUE(platform.messages.empty());
    delete[] directTextures;
    delete[] aheadTextures;
}

// Reading ahead stops after the first pack that fails, with its reader's message shown once, as
// loading in that order would; a pack left off the shelf is read when it is loaded.
TEST_F(PipelineTest, ReadingAheadStopsAtTheFirstBadPack) {
    const Bytes good = tgaBytes({1, 2, 3}, 1, 1, 24);
    es::PackWriter bad;
    bad.entries = {{0, 0, modelBytes()}, {1, 0, Bytes(good.begin(), good.end() - 1)}};
    Bytes badBytes;
    ASSERT_TRUE(bad.write(badBytes));
    const std::string badPath = es::test::writeFixture(folder, "bad.kvr", badBytes);
    es::PackWriter fine;
    fine.entries = {{0, 0, modelBytes()}, {1, 0, good}};
    const std::string finePath = packFile(fine);

    es::PackShelf shelf;
    const char* paths[] = {badPath.c_str(), finePath.c_str()};
    shelf.read(paths, 2);
    EXPECT_EQ(shelf.packCount, 1);
    EXPECT_EQ(platform.messageLines(),
              (std::vector<std::string>{"ERROR|Could not read image data"}));

    platform.clear();
    for (const std::string& path : {badPath, finePath}) {
        es::Ms3dModel model;
        es::TextureEntry* textures = nullptr;
        int32_t count = 0;
        EXPECT_EQ(es::loadPack(path.c_str(), &model, textures, count, &shelf), path == finePath);
        EXPECT_NE(textures, nullptr) << path;
        if (path == finePath) {
            EXPECT_NE(textures[0].textureId, 0u);
        }
        delete[] textures;
    }
    EXPECT_TRUE(platform.messages.empty()) << "the bad pack is not read again";
}

TEST_F(PipelineTest, PackWithOnlyTheModelHasNoTextures) {
    es::PackWriter writer;
    writer.add(0, 0, modelBytes());
    es::Ms3dModel model;
    es::TextureEntry* textures = nullptr;
    int32_t count = -1;
    ASSERT_TRUE(es::loadPack(packFile(writer).c_str(), &model, textures, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(model.numJoints, 3);
    delete[] textures;
}

TEST_F(PipelineTest, AnyFailureFailsTheWholeLoad) {
    platform.pictureDecoder = &linuxPlatform;
    struct Case {
        const char* name;
        std::vector<es::PackWriterEntry> entries;
        std::vector<std::string> messages;
        bool texturesHandedOut;
    };
    const Bytes good = tgaBytes({1, 2, 3}, 1, 1, 24);
    Bytes badModel = modelBytes();
    badModel[10] = 7;  // version 7
    const Case cases[] = {
        {"no entries", {}, {}, false},
        {"bad model", {{0, 0, badModel}}, {"Error!|Not a valid MS3D file!"}, false},
        {"bad TGA after a good one",
         {{0, 0, modelBytes()}, {1, 0, good}, {1, 0, Bytes(good.begin(), good.end() - 1)}},
         {"ERROR|Could not read image data"},
         true},
        {"undecodable picture", {{0, 0, modelBytes()}, {3, 0, {0xFF, 0xD8, 0xFF, 0}}}, {}, true},
        {"unknown picture format", {{0, 0, modelBytes()}, {3, 0, {'G', 'I', 'F', '8'}}}, {}, true},
    };
    for (const Case& c : cases) {
        es::PackWriter writer;
        writer.entries = c.entries;
        platform.clear();
        es::Ms3dModel model;
        es::TextureEntry* textures = nullptr;
        int32_t count = 0;
        EXPECT_FALSE(es::loadPack(packFile(writer).c_str(), &model, textures, count)) << c.name;
        EXPECT_EQ(platform.messageLines(), c.messages) << c.name;
        EXPECT_EQ(textures != nullptr, c.texturesHandedOut) << c.name;
        delete[] textures;
    }

    es::TextureEntry* textures = nullptr;
    int32_t count = 0;
    es::Ms3dModel model;
    EXPECT_FALSE(es::loadPack(folder.file("missing.kvr").c_str(), &model, textures, count));
    EXPECT_FALSE(es::loadPack(folder.file("missing.kvr").c_str(), nullptr, textures, count));
    EXPECT_TRUE(platform.messages.empty());
}

// A reader handed an entry stops at the entry's end, whatever follows it in the file, with the
// message it shows at the end of the file.
TEST_F(PipelineTest, EveryReaderStopsAtItsEntrysEnd) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes plain = tgaBytes(pixels, 2, 2, 24, es::TgaEncoding::Uncompressed);
    const Bytes runs = tgaBytes(pixels, 2, 2, 24);  // one raw packet of four pixels
    const Bytes cutPlain(plain.begin(), plain.end() - 5);
    const Bytes cutRuns(runs.begin(), runs.begin() + 20);
    const Bytes model = modelBytes();
    const Bytes cutModel(model.begin(), model.begin() + model.size() / 2);
    const size_t directory = 24;
    auto setSize = [&](size_t entry, uint32_t size) {
        return [=](Bytes& p) { es::test::putU32(p, directory + 28 * entry, size); };
    };
    struct Case {
        const char* name;
        std::vector<es::PackWriterEntry> entries;
        std::function<void(Bytes&)> damage;
        std::vector<std::string> messages;  // none: the pack loads
    };
    const Case cases[] = {
        {"cut TGA before another entry",
         {{0, 0, model}, {1, 0, cutPlain}, {1, 0, plain}},
         nullptr,
         {"ERROR|Could not read image data"}},
        {"the same cut TGA as the last entry",
         {{0, 0, model}, {1, 0, plain}, {1, 0, cutPlain}},
         nullptr,
         {"ERROR|Could not read image data"}},
        {"cut run-length TGA before another entry",
         {{0, 0, model}, {1, 0, cutRuns}, {1, 0, runs}},
         nullptr,
         {"ERROR|Could not read image data"}},
        {"TGA entry of size 0",
         {{0, 0, model}, {1, 0, plain}, {1, 0, plain}},
         setSize(1, 0),
         {"ERROR|Could not read file header"}},
        {"TGA entry one byte short",
         {{0, 0, model}, {1, 0, plain}, {1, 0, plain}},
         setSize(1, static_cast<uint32_t>(plain.size() - 1)),
         {"ERROR|Could not read image data"}},
        {"cut model before a texture",
         {{0, 0, cutModel}, {1, 0, plain}},
         nullptr,
         {"Error!|Not a valid MS3D file!"}},
        {"model entry of size 0",
         {{0, 0, model}, {1, 0, plain}},
         setSize(0, 0),
         {"Error!|Not a valid MS3D file!"}},
        {"TGA entry past the end of the file",
         {{0, 0, model}, {1, 0, plain}},
         [&](Bytes& p) {
             es::test::putU32(p, directory + 28 + 4, static_cast<uint32_t>(p.size()));
         },
         {"ERROR|Could not read file header"}},
        // A size past the end of the file reads up to that end, as a file cut short does.
        {"last TGA whose size runs past the end of the file",
         {{0, 0, model}, {1, 0, plain}},
         setSize(1, 0xFFFFFFFFu),
         {}},
        {"whole entries", {{0, 0, model}, {1, 0, plain}, {1, 0, runs}}, nullptr, {}},
    };
    for (const Case& c : cases) {
        es::PackWriter writer;
        writer.entries = c.entries;
        Bytes bytes;
        ASSERT_TRUE(writer.write(bytes)) << c.name;
        if (c.damage) c.damage(bytes);
        platform.clear();
        es::Ms3dModel model;
        es::TextureEntry* textures = nullptr;
        int32_t count = 0;
        const bool loaded = es::loadPack(es::test::writeFixture(folder, "b.kvr", bytes).c_str(),
                                         &model, textures, count);
        EXPECT_EQ(loaded, c.messages.empty()) << c.name;
        EXPECT_EQ(platform.messageLines(), c.messages) << c.name;
        delete[] textures;
    }
}

// Pictures arrive blue, green, red, unused with the bottom row first.
TEST_F(PipelineTest, CompressedPictureAlphaAndParameters) {
    struct Case {
        const char* name;
        int32_t mode;
        Bytes bgrx;  // 2 x 2
        Bytes alpha;
    };
    const Case cases[] = {
        {"brightness gain of three",
         2,
         {10, 90, 40, 0, 10, 30, 20, 0, 0, 0, 0, 0, 85, 0, 0, 0},
         {255, 90, 0, 255}},
        {"colour key on the bottom-left magenta",
         1,
         {255, 0, 255, 0, 255, 0, 254, 0, 255, 0, 255, 0, 0, 0, 0, 0},
         {0, 255, 0, 255}},
        {"opaque otherwise",
         5,
         {0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9},
         {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        platform.hasPicture = true;
        platform.picture = {2, 2, c.bgrx};
        const Bytes bytes = {1, 2, 3};
        es::TextureEntry texture;
        ASSERT_TRUE(es::decodeCompressedImage(texture, bytes.data(), 3, c.mode)) << c.name;
        EXPECT_EQ(platform.decodedInputs.back(), bytes);
        EXPECT_EQ(platform.outstandingPictures, 0) << c.name;
        EXPECT_EQ(texture.width, 2u);
        EXPECT_EQ(texture.height, 2u);
        EXPECT_EQ(texture.pixels, nullptr);
        EXPECT_EQ(alphas(texture.textureId), c.alpha) << c.name;
        int32_t w = 0;
        int32_t h = 0;
        Bytes rgba = es::test::readTexture(texture.textureId, w, h);
        EXPECT_EQ(rgba[0], c.bgrx[2]) << c.name << ": red from the third byte";
        EXPECT_EQ(rgba[2], c.bgrx[0]) << c.name << ": blue from the first byte";
        EXPECT_EQ(es::test::textureParameter(texture.textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(es::test::textureParameter(texture.textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(es::test::textureParameter(texture.textureId, GL_TEXTURE_WRAP_S), GL_REPEAT);
    }
    platform.hasPicture = false;
    es::TextureEntry texture;
    const unsigned char junk[1] = {0};
    EXPECT_FALSE(es::decodeCompressedImage(texture, junk, 1, 0));
    EXPECT_EQ(texture.textureId, 0u);
    EXPECT_TRUE(platform.messages.empty());
}

// The smoke sprite: 64 x 16, black background, alpha by brightness, flipped so its top row is last.
TEST_F(PipelineTest, BitmapBecomesAFlippedMipmappedTexture) {
    es::test::SuppliedImage smoke{64, 16, Bytes(64 * 16 * 3, 0)};
    for (int x = 0; x < 64; ++x) {
        smoke.pixels[(0 * 64 + x) * 3] = 250;     // top row bright red
        smoke.pixels[(15 * 64 + x) * 3 + 1] = 7;  // bottom row dim green
    }
    platform.bitmaps[106] = smoke;
    const uint32_t id = es::textureFromBitmap(106, es::kAlphaBrightness);
    ASSERT_NE(id, 0u);
    int32_t w = 0;
    int32_t h = 0;
    Bytes rgba = es::test::readTexture(id, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(rgba[1], 7);  // first texture row: the bitmap's bottom row
    EXPECT_EQ(rgba[3], 7);
    EXPECT_EQ(rgba[(15 * 64) * 4], 250);
    EXPECT_EQ(rgba[(15 * 64) * 4 + 3], 250);
    EXPECT_EQ(rgba[(5 * 64 + 9) * 4 + 3], 0);  // black background is see-through
    EXPECT_EQ(es::test::textureParameter(id, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(es::test::textureParameter(id, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(es::test::textureParameter(id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(es::test::textureParameter(id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(es::test::levelWidth(id, 1), 32);
    EXPECT_EQ(es::test::levelWidth(id, 6), 1);
    EXPECT_EQ(platform.outstandingBitmaps, 0);

    // Colour key against the top-left pixel.
    const uint32_t keyed = es::textureFromBitmap(106, es::kAlphaColourKey);
    Bytes a = alphas(keyed);
    EXPECT_EQ(a[15 * 64], 0);       // the top row is the key colour
    EXPECT_EQ(a[0], 255);           // the bottom row differs
    EXPECT_EQ(a[5 * 64 + 9], 255);  // black differs from the red key
    GLuint names[2] = {id, keyed};
    glDeleteTextures(2, names);

    EXPECT_EQ(es::textureFromBitmap(999, 2), 0u);
    EXPECT_EQ(platform.quitRequests, 0);
}

// Files written by an outside tool (ImageMagick) go through the whole pipeline.
TEST_F(PipelineTest, ImageMagickFilesRoundTrip) {
    if (std::system("convert -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    platform.pictureDecoder = &linuxPlatform;
    // 8 x 8: top half red, bottom half blue.
    const std::string ppm = folder.file("in.ppm");
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6 8 8 255\n";
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) out.put(y < 4 ? '\xff' : 0).put(0).put(y < 4 ? 0 : '\xff');
    }
    const std::string dir = folder.path;
    ASSERT_EQ(std::system(("cd '" + dir +
                           "' && convert in.ppm -compress None plain.tga && "
                           "convert in.ppm -compress RLE rle.tga && "
                           "convert in.ppm -quality 100 -sampling-factor 1x1 pic.jpg")
                              .c_str()),
              0);
    // TGA rows stay in file order, whatever the descriptor claims: texture row 0 is the first
    // stored row. The picture comes upright: row 0 is its bottom row, blue.
    es::PackWriter writer;
    writer.add(0, 0, modelBytes());
    std::vector<bool> firstStoredRed;
    for (const char* name : {"plain.tga", "rle.tga"}) {
        Bytes bytes;
        ASSERT_TRUE(es::readFileBytes(folder.file(name), bytes));
        ASSERT_GT(bytes.size(), 22u);
        const size_t firstPixel = name[0] == 'r' ? 19 : 18;  // after the first packet's header
        firstStoredRed.push_back(bytes[firstPixel + 2] == 255);
        writer.add(es::kEntryTga, 0, bytes);
    }
    firstStoredRed.push_back(false);
    Bytes jpeg;
    ASSERT_TRUE(es::readFileBytes(folder.file("pic.jpg"), jpeg));
    writer.add(es::kEntryCompressed, 0, jpeg);

    es::Ms3dModel model;
    es::TextureEntry* textures = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(es::loadPack(packFile(writer).c_str(), &model, textures, count))
        << testing::PrintToString(platform.messageLines());
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        int32_t w = 0;
        int32_t h = 0;
        Bytes rgba = es::test::readTexture(textures[i].textureId, w, h);
        ASSERT_EQ(w, 8) << i;
        ASSERT_EQ(h, 8) << i;
        const int first = firstStoredRed[i] ? 255 : 0;
        EXPECT_NEAR(rgba[0], first, 2) << i;
        EXPECT_NEAR(rgba[2], 255 - first, 2) << i;
        EXPECT_NEAR(rgba[7 * 8 * 4], 255 - first, 2) << i;
        EXPECT_NEAR(rgba[7 * 8 * 4 + 2], first, 2) << i;
        EXPECT_EQ(rgba[3], 255) << i;
    }
    delete[] textures;
}

}  // namespace
