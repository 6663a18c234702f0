#include "shell/linux/LinuxPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/linux/BitmapTable.h"
#include "support/ImageFiles.h"

namespace {

using Bytes = std::vector<unsigned char>;

// 8 x 8, top half (200, 40, 10), bottom half (10, 60, 220), rows top first.
Bytes twoBands() {
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Bytes colour = y < 4 ? Bytes{200, 40, 10} : Bytes{10, 60, 220};
            rgb.insert(rgb.end(), colour.begin(), colour.end());
        }
    return rgb;
}

// Blue, green, red of pixel (x, row) where row 0 is the first in memory.
Bytes bgrAt(const es::DecodedPicture& p, int x, int row) {
    const unsigned char* q = p.bits + (static_cast<size_t>(row) * p.width + x) * 4;
    return {q[0], q[1], q[2]};
}

void expectNear(const Bytes& actual, const Bytes& expected, int tolerance, const char* what) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i;
}

TEST(LinuxPlatformPictures, JpegAndPngArriveUprightBgrxBottomRowFirst) {
    const Bytes rgb = twoBands();
    struct Case {
        const char* name;
        Bytes file;
        int tolerance;
    };
    const Case cases[] = {
        {"PNG", es::test::encodePng(rgb.data(), 8, 8), 0},
        {"JPEG", es::test::encodeJpeg(rgb.data(), 8, 8), 3},
    };
    es::LinuxPlatform platform;
    for (const Case& c : cases) {
        es::DecodedPicture picture;
        ASSERT_TRUE(
            platform.decodePicture(c.file.data(), static_cast<uint32_t>(c.file.size()), picture))
            << c.name;
        EXPECT_EQ(picture.width, 8) << c.name;
        EXPECT_EQ(picture.height, 8) << c.name;
        expectNear(bgrAt(picture, 0, 0), {220, 60, 10}, c.tolerance, c.name);  // bottom band first
        expectNear(bgrAt(picture, 7, 7), {10, 40, 200}, c.tolerance, c.name);
        platform.releasePicture(picture);
        EXPECT_EQ(picture.bits, nullptr);
    }
}

// Grey, interlaced and see-through PNGs come out as the same BGRX layout; see-through pixels are
// darkened in proportion, as a picture rendered onto a cleared target.
TEST(LinuxPlatformPictures, PngColourTypes) {
    const Bytes grey = {0, 50, 100, 250};  // 2 x 2
    const Bytes rgba = {255, 0, 0, 255, 0, 200, 0, 128, 9, 9, 9, 0, 10, 20, 30, 255};
    es::LinuxPlatform platform;
    struct Case {
        const char* name;
        Bytes file;
        Bytes bottomLeftBgr, topRightBgr;
    };
    const Case cases[] = {
        {"grey", es::test::encodePng(grey.data(), 2, 2, 1), {100, 100, 100}, {50, 50, 50}},
        {"interlaced RGBA",
         es::test::encodePng(rgba.data(), 2, 2, 4, true),
         {0, 0, 0},
         {0, 100, 0}},
    };
    for (const Case& c : cases) {
        es::DecodedPicture picture;
        ASSERT_TRUE(
            platform.decodePicture(c.file.data(), static_cast<uint32_t>(c.file.size()), picture))
            << c.name;
        EXPECT_EQ(bgrAt(picture, 0, 0), c.bottomLeftBgr) << c.name;
        EXPECT_EQ(bgrAt(picture, 1, 1), c.topRightBgr) << c.name;
        platform.releasePicture(picture);
    }
}

TEST(LinuxPlatformPictures, RefusesWhatItCannotDecode) {
    const Bytes rgb = twoBands();
    const Bytes png = es::test::encodePng(rgb.data(), 8, 8);
    const Bytes jpeg = es::test::encodeJpeg(rgb.data(), 8, 8);
    Bytes pngBadCrc = png;
    pngBadCrc[29] ^= 0xFF;  // inside the header chunk's CRC
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"unknown signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"JPEG cut in its data", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"JPEG signature only", {0xFF, 0xD8, 0xFF}},
        {"PNG cut in its data", Bytes(png.begin(), png.end() - 20)},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"PNG with a broken header chunk", pngBadCrc},
        {"PNG wider than allowed", es::test::encodePng(Bytes(9 * 3).data(), 9, 1)},
        {"JPEG wider than allowed", es::test::encodeJpeg(Bytes(9 * 3).data(), 9, 1)},
    };
    es::LinuxPlatform platform;
    platform.maxPictureSide = 8;
    for (const Case& c : cases) {
        es::DecodedPicture picture;
        // libpng and libjpeg print nothing of their own.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(
            platform.decodePicture(c.file.data(), static_cast<uint32_t>(c.file.size()), picture))
            << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(picture.bits, nullptr) << c.name;
    }
}

// A bitmap file as the asset generator writes them: 24 bits, rows bottom up, padded to 4 bytes.
Bytes bmp(int32_t width, int32_t height, const Bytes& rowsAsStored) {
    Bytes b(54, 0);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(54 + rowsAsStored.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    b.insert(b.end(), rowsAsStored.begin(), rowsAsStored.end());
    return b;
}

TEST(LinuxPlatformBitmaps, DecodesBmpTopRowFirstRgb) {
    // 1 x 2, stored bottom row (blue) first, each row padded from 3 to 4 bytes.
    const Bytes bottomUp = bmp(1, 2, {255, 0, 0, 0, 0, 0, 255, 0});
    es::DecodedBitmap bitmap;
    ASSERT_TRUE(es::decodeBmp(bottomUp.data(), bottomUp.size(), bitmap));
    EXPECT_EQ(bitmap.width, 1);
    EXPECT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.rgb, (Bytes{255, 0, 0, 0, 0, 255}));  // red top, blue bottom

    const Bytes topDown = bmp(1, -2, {255, 0, 0, 0, 0, 0, 255, 0});
    ASSERT_TRUE(es::decodeBmp(topDown.data(), topDown.size(), bitmap));
    EXPECT_EQ(bitmap.rgb, (Bytes{0, 0, 255, 255, 0, 0}));

    Bytes thirtyTwo = bottomUp;
    thirtyTwo[28] = 32;
    Bytes compressed = bottomUp;
    compressed[30] = 1;
    Bytes notBm = bottomUp;
    notBm[0] = 'X';
    const Bytes cut(bottomUp.begin(), bottomUp.end() - 1);
    for (const Bytes* bad : std::vector<const Bytes*>{&thirtyTwo, &compressed, &notBm, &cut}) {
        EXPECT_FALSE(es::decodeBmp(bad->data(), bad->size(), bitmap));
    }
}

TEST(LinuxPlatformBitmaps, RegisteredBitmapsLoadById) {
    const Bytes file = bmp(2, 1, {1, 2, 3, 4, 5, 6, 0, 0});
    ASSERT_TRUE(es::registerBitmap(4242, file.data(), file.size()));
    EXPECT_FALSE(es::registerBitmap(4243, file.data(), 10));
    es::LinuxPlatform platform;
    es::BitmapImage image;
    ASSERT_TRUE(platform.loadBitmap(4242, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(Bytes(image.rgb, image.rgb + 6), (Bytes{3, 2, 1, 6, 5, 4}));
    platform.releaseBitmap(image);
    EXPECT_EQ(image.rgb, nullptr);
    EXPECT_FALSE(platform.loadBitmap(4243, image));
}

TEST(LinuxPlatformSeam, MessagesQuitAndClocks) {
    es::LinuxPlatform platform;
    testing::internal::CaptureStderr();
    platform.messageBox("Could not read file header", "ERROR", es::MessageOwner::None);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Could not read file header\n");

    EXPECT_FALSE(platform.quitRequested);
    platform.requestQuit();
    EXPECT_TRUE(platform.quitRequested);

    int64_t first = 0;
    int64_t frequency = 0;
    ASSERT_TRUE(platform.queryCounter(first, frequency));
    EXPECT_EQ(frequency, 1000000000);
    const uint32_t ms = platform.milliseconds();
    int64_t second = 0;
    ASSERT_TRUE(platform.queryCounter(second, frequency));
    EXPECT_GE(second, first);
    EXPECT_GE(platform.milliseconds(), ms);
}

}  // namespace
