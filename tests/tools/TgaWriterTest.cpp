#include "packwriter/TgaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "assets/TgaReader.h"
#include "base/gl.h"
#include "packwriter/FileBytes.h"
#include "support/RecordingPlatform.h"
#include "support/TempFolder.h"

namespace es {
namespace {

// Pixel i of a test image; each pattern aims at one kind of packet the encoder must make.
enum class Pattern { Uniform, Distinct, Stretches };

std::vector<unsigned char> makePixels(Pattern pattern, uint32_t width, uint32_t height,
                                      uint32_t bytesPerPixel) {
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<unsigned char> pixels(count * bytesPerPixel);
    size_t stretch = 0, left = 1;
    bool inRun = true;
    unsigned char value = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = &pixels[i * bytesPerPixel];
        switch (pattern) {
            case Pattern::Uniform:
                // One colour with a single odd pixel, so runs span whole rows and cross them.
                value = i == 100 ? 1 : 200;
                break;
            case Pattern::Distinct: value = static_cast<unsigned char>(i * 7); break;
            case Pattern::Stretches:
                // Runs and raw stretches of growing length, 1, 2, 3 ... pixels, alternating.
                if (--left == 0) {
                    inRun = !inRun;
                    left = ++stretch;
                }
                value = inRun ? static_cast<unsigned char>(stretch * 13)
                              : static_cast<unsigned char>(i * 11);
                break;
        }
        for (uint32_t c = 0; c < bytesPerPixel; ++c)
            p[c] = static_cast<unsigned char>(value + 50 * c + (i >> 8));
    }
    return pixels;
}

struct Packets {
    size_t run = 0;
    size_t raw = 0;
    size_t pixels = 0;
    size_t longest = 0;
    bool wellFormed = true;
};

// Walks the packets of a run-length image body the way a reader must.
Packets scanPackets(const std::vector<unsigned char>& file, size_t bytesPerPixel) {
    Packets packets;
    size_t at = 18;
    while (at < file.size()) {
        const unsigned char header = file[at++];
        const size_t length = (header & 0x7F) + 1u;
        const bool run = header & 0x80;
        (run ? packets.run : packets.raw) += 1;
        packets.pixels += length;
        packets.longest = std::max(packets.longest, length);
        at += (run ? 1 : length) * bytesPerPixel;
    }
    packets.wellFormed = at == file.size();
    return packets;
}

struct Case {
    const char* name;
    uint32_t width, height, bitsPerPixel;
    Pattern pattern;
    bool wantRuns, wantRaw;
};

const Case kCases[] = {
    {"single pixel", 1, 1, 24, Pattern::Uniform, false, true},
    {"long runs crossing rows", 50, 7, 24, Pattern::Uniform, true, true},
    {"raw stretches longer than a packet", 200, 3, 32, Pattern::Distinct, false, true},
    {"runs and raw stretches alternating", 33, 19, 32, Pattern::Stretches, true, true},
    {"tall single column", 1, 300, 24, Pattern::Stretches, true, true},
};

TEST(TgaWriter, BothEncodingsReadBackThroughTheSaverReader) {
    test::RecordingPlatform recorder;
    for (const Case& c : kCases) {
        for (TgaEncoding encoding : {TgaEncoding::Uncompressed, TgaEncoding::RunLength}) {
            const bool rle = encoding == TgaEncoding::RunLength;
            SCOPED_TRACE(testing::Message() << c.name << (rle ? ", run-length" : ", uncompressed"));
            const uint32_t bytesPerPixel = c.bitsPerPixel / 8;
            const std::vector<unsigned char> pixels =
                makePixels(c.pattern, c.width, c.height, bytesPerPixel);
            std::vector<unsigned char> file;
            ASSERT_TRUE(writeTga(pixels.data(), c.width, c.height, c.bitsPerPixel, encoding, file));
            EXPECT_EQ(rle ? 10 : 2, file[2]);
            EXPECT_EQ(c.bitsPerPixel == 32 ? 8 : 0, file[17]);
            if (rle) {
                const Packets packets = scanPackets(file, bytesPerPixel);
                EXPECT_TRUE(packets.wellFormed);
                EXPECT_EQ(pixels.size() / bytesPerPixel, packets.pixels);
                EXPECT_LE(packets.longest, 128u);
                EXPECT_EQ(c.wantRuns, packets.run > 0);
                EXPECT_EQ(c.wantRaw, packets.raw > 0);
            } else {
                EXPECT_EQ(18 + pixels.size(), file.size());
            }

            std::istringstream stream(std::string(file.begin(), file.end()), std::ios::binary);
            TextureEntry texture;
            ASSERT_TRUE(readTga(texture, &stream));
            EXPECT_EQ(c.width, texture.width);
            EXPECT_EQ(c.height, texture.height);
            EXPECT_EQ(c.bitsPerPixel, texture.bitsPerPixel);
            EXPECT_EQ(c.bitsPerPixel == 32 ? GL_RGBA : GL_RGB, static_cast<GLenum>(texture.format));
            ASSERT_NE(nullptr, texture.pixels);
            EXPECT_EQ(pixels,
                      std::vector<unsigned char>(texture.pixels, texture.pixels + pixels.size()));
        }
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// Pixels named by letters, grey (v, v, v) with v the letter's code; a packet is a run of one letter
// repeated `count` times or the raw letters themselves.
struct Packet {
    bool run;
    size_t count;
    std::string letters;
};

TEST(TgaWriter, RunLengthEncoderSplitsRunsAndRawStretches) {
    struct Case {
        const char* name;
        std::string pixels;
        std::vector<Packet> packets;
    };
    const std::string distinct130 = [] {
        std::string s;
        for (int i = 0; i < 130; ++i) s += static_cast<char>(i % 2 ? 'a' + i % 26 : 'A' + i % 26);
        return s;
    }();
    const Case cases[] = {
        {"one pixel", "A", {{false, 1, "A"}}},
        {"two equal pixels make a run", "AA", {{true, 2, "A"}}},
        {"raw stretch stops where a pair begins", "ABCC", {{false, 2, "AB"}, {true, 2, "C"}}},
        {"run then raw", "AAAB", {{true, 3, "A"}, {false, 1, "B"}}},
        {"runs of 128 at most",
         std::string(300, 'Z'),
         {{true, 128, "Z"}, {true, 128, "Z"}, {true, 44, "Z"}}},
        {"raw packets of 128 at most",
         distinct130,
         {{false, 128, distinct130.substr(0, 128)}, {false, 2, distinct130.substr(128)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> pixels;
        for (char letter : c.pixels)
            pixels.insert(pixels.end(), 3, static_cast<unsigned char>(letter));
        std::vector<unsigned char> expected;
        for (const Packet& packet : c.packets) {
            expected.push_back(
                static_cast<unsigned char>((packet.run ? 0x80 : 0) | (packet.count - 1)));
            for (char letter : packet.letters)
                expected.insert(expected.end(), 3, static_cast<unsigned char>(letter));
        }
        // One row of the pixels, and the same pixels as one column: packets run across rows.
        for (bool column : {false, true}) {
            const uint32_t count = static_cast<uint32_t>(c.pixels.size());
            std::vector<unsigned char> file;
            ASSERT_TRUE(writeTga(pixels.data(), column ? 1 : count, column ? count : 1, 24,
                                 TgaEncoding::RunLength, file));
            EXPECT_EQ(expected, std::vector<unsigned char>(file.begin() + 18, file.end()));
        }
    }
}

TEST(TgaWriter, RefusesWhatTheFormatCannotHold) {
    const unsigned char pixel[4] = {1, 2, 3, 4};
    struct Bad {
        const char* name;
        const unsigned char* pixels;
        uint32_t width, height, bitsPerPixel;
    };
    const Bad cases[] = {
        {"no pixels", nullptr, 1, 1, 24},       {"zero width", pixel, 0, 1, 24},
        {"zero height", pixel, 1, 0, 32},       {"width past 16 bits", pixel, 65536, 1, 24},
        {"16 bits per pixel", pixel, 1, 1, 16}, {"8 bits per pixel", pixel, 1, 1, 8},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file{1};
        EXPECT_FALSE(
            writeTga(c.pixels, c.width, c.height, c.bitsPerPixel, TgaEncoding::RunLength, file));
        EXPECT_TRUE(file.empty());
    }
}

// An outside reader sees the first row at the bottom, with alpha, in both encodings.
TEST(TgaWriter, OutsideReaderSeesBottomLeftOriginAndAlpha) {
    // 2 × 2: bottom row red, green; top row blue (half transparent), white.
    const unsigned char pixels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                      0,   0, 255, 128, 255, 255, 255, 255};
    TempFolder folder;
    for (TgaEncoding encoding : {TgaEncoding::Uncompressed, TgaEncoding::RunLength}) {
        const std::string tga = folder.file("o.tga"), raw = folder.file("o.rgba");
        ASSERT_TRUE(writeTgaFile(tga, pixels, 2, 2, 32, encoding));
        const std::string command =
            "convert '" + tga + "' -auto-orient -depth 8 'rgba:" + raw + "' 2>/dev/null";
        ASSERT_EQ(0, std::system(command.c_str()));
        std::vector<unsigned char> shown;
        ASSERT_TRUE(readFileBytes(raw, shown));
        // Top row first.
        const std::vector<unsigned char> expected = {0,   0, 255, 128, 255, 255, 255, 255,
                                                     255, 0, 0,   255, 0,   255, 0,   255};
        EXPECT_EQ(expected, shown);
    }
}

}  // namespace
}  // namespace es
