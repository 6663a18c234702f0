#include "assets/TgaReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/gl.h"
#include "packwriter/TgaWriter.h"
#include "support/RecordingPlatform.h"

namespace {

using Bytes = std::vector<unsigned char>;

// An 18-byte header of the given image type, then `body`.
Bytes tga(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, const Bytes& body,
          uint8_t descriptor = 0) {
    Bytes bytes = {0,
                   0,
                   type,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   static_cast<uint8_t>(width),
                   static_cast<uint8_t>(width >> 8),
                   static_cast<uint8_t>(height),
                   static_cast<uint8_t>(height >> 8),
                   bits,
                   descriptor};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes repeat(const Bytes& unit, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

struct Result {
    bool ok = false;
    std::vector<std::string> messages;
    Bytes pixels;  // empty when the reader left none
    es::TextureEntry texture;
};

void readBytes(const Bytes& bytes, Result& result) {
    es::test::RecordingPlatform platform;
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    result.ok = es::readTga(result.texture, &stream);
    result.messages = platform.messageLines();
    for (const es::test::RecordedMessage& m : platform.messages) {
        EXPECT_EQ(m.owner, es::MessageOwner::None);
    }
    EXPECT_EQ(platform.quitRequests, 0);
    if (result.texture.pixels) {
        const size_t size = size_t{result.texture.width} * result.texture.height *
                            (result.texture.bitsPerPixel / 8);
        result.pixels.assign(result.texture.pixels, result.texture.pixels + size);
    }
}

TEST(TgaReader, ReadsAndSwapsToRgbOrder) {
    struct Case {
        const char* name;
        Bytes file;
        uint32_t width, height, bits, format;
        Bytes pixels;
    };
    const Case cases[] = {
        {"1x1 24-bit", tga(2, 1, 1, 24, {10, 20, 30}), 1, 1, 24, GL_RGB, {30, 20, 10}},
        {"32-bit BGRA to RGBA",
         tga(2, 1, 1, 32, {10, 20, 30, 40}),
         1,
         1,
         32,
         GL_RGBA,
         {30, 20, 10, 40}},
        {"rows kept in file order whatever the descriptor",
         tga(2, 1, 2, 24, {1, 2, 3, 4, 5, 6}, 0x20),
         1,
         2,
         24,
         GL_RGB,
         {3, 2, 1, 6, 5, 4}},
        {"raw header 127 carries 128 pixels",
         tga(10, 128, 1, 24,
             [] {
                 Bytes b = {127};
                 Bytes p = repeat({1, 2, 3}, 128);
                 b.insert(b.end(), p.begin(), p.end());
                 return b;
             }()),
         128, 1, 24, GL_RGB, repeat({3, 2, 1}, 128)},
        {"run header 255 repeats 128 times", tga(10, 64, 2, 24, {255, 7, 8, 9}), 64, 2, 24, GL_RGB,
         repeat({9, 8, 7}, 128)},
        {"run header 128 writes one pixel",
         tga(10, 2, 1, 32, {128, 1, 2, 3, 4, 128, 5, 6, 7, 8}),
         2,
         1,
         32,
         GL_RGBA,
         {3, 2, 1, 4, 7, 6, 5, 8}},
        {"packets mixed up to the exact count",
         tga(10, 3, 1, 24, {0, 1, 2, 3, 129, 4, 5, 6}),
         3,
         1,
         24,
         GL_RGB,
         {3, 2, 1, 6, 5, 4, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        Result r;
        readBytes(c.file, r);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_TRUE(r.messages.empty()) << c.name;
        EXPECT_EQ(r.texture.width, c.width) << c.name;
        EXPECT_EQ(r.texture.height, c.height) << c.name;
        EXPECT_EQ(r.texture.bitsPerPixel, c.bits) << c.name;
        EXPECT_EQ(r.texture.format, c.format) << c.name;
        EXPECT_EQ(r.pixels, c.pixels) << c.name;
    }
}

TEST(TgaReader, RefusesWithOneMessageAndNoPixels) {
    struct Case {
        const char* name;
        Bytes file;
        const char* message;  // "caption|text"
    };
    Bytes colourMapped = tga(2, 1, 1, 24, {1, 2, 3});
    colourMapped[1] = 1;
    Bytes withId = tga(2, 1, 1, 24, {1, 2, 3});
    withId[0] = 4;
    Bytes offOrigin = tga(10, 1, 1, 24, {128, 1, 2, 3});
    offOrigin[8] = 1;
    Bytes infoCut = tga(2, 1, 1, 24, {});
    infoCut.pop_back();
    const Case cases[] = {
        {"empty", {}, "ERROR|Could not read file header"},
        {"11 header bytes", Bytes(11, 0), "ERROR|Could not read file header"},
        {"type 1", tga(1, 1, 1, 24, {1, 2, 3}), "Invalid Image|TGA file be type 2 or type 10 "},
        {"type 3", tga(3, 1, 1, 24, {1, 2, 3}), "Invalid Image|TGA file be type 2 or type 10 "},
        {"type 9", tga(9, 1, 1, 24, {1, 2, 3}), "Invalid Image|TGA file be type 2 or type 10 "},
        {"type 11", tga(11, 1, 1, 24, {1, 2, 3}), "Invalid Image|TGA file be type 2 or type 10 "},
        {"image ID", withId, "Invalid Image|TGA file be type 2 or type 10 "},
        {"colour map", colourMapped, "Invalid Image|TGA file be type 2 or type 10 "},
        {"non-zero origin", offOrigin, "Invalid Image|TGA file be type 2 or type 10 "},
        {"info header cut", infoCut, "ERROR|Could not read info header"},
        {"zero width", tga(2, 0, 1, 24, {1, 2, 3}), "ERROR|Invalid texture information"},
        {"zero height", tga(10, 1, 0, 24, {128, 1, 2, 3}), "ERROR|Invalid texture information"},
        {"16 bits", tga(2, 1, 1, 16, {1, 2}), "ERROR|Invalid texture information"},
        {"8 bits", tga(2, 1, 1, 8, {1}), "ERROR|Invalid texture information"},
        {"uncompressed data cut", tga(2, 2, 1, 24, {1, 2, 3, 4, 5}),
         "ERROR|Could not read image data"},
        {"no packet header", tga(10, 2, 1, 24, {128, 1, 2, 3}), "ERROR|Could not read RLE header"},
        {"raw pixel cut", tga(10, 2, 1, 24, {1, 1, 2, 3, 4}), "ERROR|Could not read image data"},
        {"run pixel cut", tga(10, 2, 1, 32, {129, 1, 2, 3}), "ERROR|Could not read from file"},
        {"run one past the count", tga(10, 2, 2, 24, {0, 1, 2, 3, 131, 4, 5, 6}),
         "ERROR|Too many pixels read"},
        {"raw one past the count", tga(10, 2, 1, 32, {2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         "ERROR|Too many pixels read"},
    };
    for (const Case& c : cases) {
        Result r;
        readBytes(c.file, r);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(r.texture.pixels, nullptr) << c.name;
    }
}

TEST(TgaReader, MissingOrUnopenedStream) {
    for (bool opened : {false, true}) {
        es::test::RecordingPlatform platform;
        es::TextureEntry texture;
        std::ifstream unopened;
        EXPECT_FALSE(es::readTga(texture, opened ? &unopened : nullptr));
        EXPECT_EQ(platform.messageLines(),
                  std::vector<std::string>{"ERROR|Could not open texture file"});
    }
}

// The real writer's output in both encodings reads back to the same pixels.
TEST(TgaReader, ReadsTheWritersImages) {
    Bytes rgba;
    for (int i = 0; i < 5 * 3; ++i) {
        rgba.insert(
            rgba.end(),
            {static_cast<unsigned char>(i * 16), static_cast<unsigned char>(i % 2 * 200),
             static_cast<unsigned char>(i < 7 ? 9 : 90), static_cast<unsigned char>(255 - i)});
    }
    for (es::TgaEncoding encoding : {es::TgaEncoding::Uncompressed, es::TgaEncoding::RunLength}) {
        Bytes file;
        ASSERT_TRUE(es::writeTga(rgba.data(), 5, 3, 32, encoding, file));
        Result r;
        readBytes(file, r);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.pixels, rgba);
    }
}

}  // namespace
