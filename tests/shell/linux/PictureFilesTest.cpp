// The PNG and JPEG encoders: what the options write, what they refuse, and files that the
// platform's decoders read back.
#include "shell/linux/PictureFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/linux/LinuxPlatform.h"

namespace es {
namespace {

using Bytes = std::vector<unsigned char>;

bool hasMarker(const Bytes& jpeg, unsigned char marker) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return true;
    }
    return false;
}

TEST(PictureFiles, JpegOptionsReachTheFile) {
    const Bytes grey(8 * 8, 120);
    JpegOptions options;
    options.progressive = true;
    options.dotsPerInch = 96;
    Bytes file;
    ASSERT_TRUE(encodeJpeg(grey.data(), 8, 8, 1, options, file));
    // JFIF APP0 right after the start of image: units at 13, densities at 14 and 16.
    ASSERT_GT(file.size(), 18u);
    EXPECT_EQ(file[13], 1);
    EXPECT_EQ(file[14] << 8 | file[15], 96);
    EXPECT_EQ(file[16] << 8 | file[17], 96);
    EXPECT_TRUE(hasMarker(file, 0xC2));   // progressive frame
    EXPECT_FALSE(hasMarker(file, 0xC0));  // no baseline frame

    Bytes plain;
    ASSERT_TRUE(encodeJpeg(grey.data(), 8, 8, 1, JpegOptions{}, plain));
    EXPECT_EQ(plain[13], 0);
    EXPECT_TRUE(hasMarker(plain, 0xC0));

    LinuxPlatform platform;
    DecodedPicture picture;
    ASSERT_TRUE(platform.decodePicture(file.data(), static_cast<uint32_t>(file.size()), picture));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(picture.bits[c], 120, 2) << c;
    platform.releasePicture(picture);
}

TEST(PictureFiles, RefusesPicturesTheFormatsCannotHold) {
    const Bytes pixels(4 * 4 * 4, 7);
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int channels;
        bool png;
    };
    const Case cases[] = {
        {"PNG of two channels", 4, 4, 2, true},
        {"PNG without width", 0, 4, 3, true},
        {"JPEG with alpha", 4, 4, 4, false},
        {"JPEG without height", 4, 0, 3, false},
    };
    for (const Case& c : cases) {
        Bytes out{1, 2, 3};
        const bool encoded =
            c.png ? encodePng(pixels.data(), c.width, c.height, c.channels, false, out)
                  : encodeJpeg(pixels.data(), c.width, c.height, c.channels, JpegOptions{}, out);
        EXPECT_FALSE(encoded) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(PictureFiles, PngFileIsMarkedSrgbAndHoldsThePixels) {
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    const std::string path = ::testing::TempDir() + "picture_files_test.png";
    ASSERT_TRUE(writePngFile(path, rgb.data(), 2, 2, 3));
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // The chunk right after the header: its type sits 8 + 25 + 4 bytes in.
    ASSERT_GT(file.size(), 41u);
    EXPECT_EQ(std::string(file.begin() + 37, file.begin() + 41), "sRGB");

    LinuxPlatform platform;
    DecodedPicture picture;
    ASSERT_TRUE(platform.decodePicture(file.data(), static_cast<uint32_t>(file.size()), picture));
    // Bottom row first, blue, green, red, unused.
    const Bytes expected = {255, 0, 0, 9, 9, 9, 0, 0, 255, 0, 255, 0};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(picture.bits[i / 3 * 4 + i % 3], expected[i]) << i;
    }
    platform.releasePicture(picture);

    Bytes inMemory;
    ASSERT_TRUE(encodePng(rgb.data(), 2, 2, 3, false, inMemory));
    EXPECT_EQ(std::string(inMemory.begin() + 37, inMemory.begin() + 41), "IDAT");

    EXPECT_FALSE(writePngFile(::testing::TempDir() + "no such folder/x.png", rgb.data(), 2, 2, 3));
}

// Wider than libpng writes: its refusal comes back as false, and libpng prints nothing of its own.
TEST(PictureFiles, LibpngRefusalIsQuiet) {
    const int32_t width = 1000001;
    const Bytes row(static_cast<size_t>(width), 7);
    Bytes out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encodePng(row.data(), width, 1, 1, false, out));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace es
