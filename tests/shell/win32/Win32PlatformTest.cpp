// The Windows platform seam: pictures through the system's picture service, the program's bitmap
// resources read pixel by pixel, the clocks.
#include "shell/win32/Win32Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace es {
namespace {

void put32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A 24-bit BMP file of width x height whose pixel (x, y), y counted from the top, is colour(x, y).
template <typename Colour>
std::vector<unsigned char> bmpFile(int width, int height, Colour colour) {
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    std::vector<unsigned char> file(54 + rowBytes * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<uint32_t>(file.size()));
    put32(file, 10, 54);
    put32(file, 14, 40);
    put32(file, 18, static_cast<uint32_t>(width));
    put32(file, 22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = &file[54 + rowBytes * (height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            row[x * 3 + 0] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    return file;
}

COLORREF pattern(int x, int y) { return RGB(x * 40 + 10, y * 60 + 20, 200 - x * 10); }

TEST(Win32Platform, DecodesAPictureUprightAsBottomRowFirstBgrx) {
    Win32Platform& p = win32Platform();
    const std::vector<unsigned char> file = bmpFile(4, 3, pattern);
    DecodedPicture picture;
    ASSERT_TRUE(p.decodePicture(file.data(), static_cast<uint32_t>(file.size()), picture));
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 3);
    ASSERT_NE(picture.bits, nullptr);
    for (int row = 0; row < 3; ++row) {
        const int y = 2 - row;  // memory row 0 is the picture's bottom row
        for (int x = 0; x < 4; ++x) {
            const unsigned char* px = picture.bits + (row * 4 + x) * 4;
            const COLORREF c = pattern(x, y);
            EXPECT_EQ(px[0], GetBValue(c)) << x << "," << y;
            EXPECT_EQ(px[1], GetGValue(c)) << x << "," << y;
            EXPECT_EQ(px[2], GetRValue(c)) << x << "," << y;
        }
    }
    p.releasePicture(picture);
    EXPECT_EQ(picture.bits, nullptr);
    p.releasePicture(picture);
}

TEST(Win32Platform, RefusesBytesThatAreNoPicture) {
    Win32Platform& p = win32Platform();
    const unsigned char junk[64] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    DecodedPicture picture;
    EXPECT_FALSE(p.decodePicture(junk, sizeof junk, picture));
    EXPECT_EQ(picture.bits, nullptr);
    EXPECT_FALSE(p.decodePicture(nullptr, 0, picture));
}

TEST(Win32Platform, CountersRun) {
    Win32Platform& p = win32Platform();
    int64_t first = 0, second = 0, frequency = 0;
    ASSERT_TRUE(p.queryCounter(first, frequency));
    EXPECT_GT(frequency, 0);
    Sleep(20);
    ASSERT_TRUE(p.queryCounter(second, frequency));
    EXPECT_GT(second, first);
    const uint32_t start = p.milliseconds();
    Sleep(20);
    EXPECT_GE(p.milliseconds() - start, 10u);
}

#ifdef ES_RESOURCE_DIR
// The program's resources, compiled into this test program from the same script.
std::vector<unsigned char> readFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

class ProgramResources : public ::testing::TestWithParam<int> {};

TEST_P(ProgramResources, BitmapReadsTopRowFirstAsTheFileHoldsIt) {
    const int id = GetParam();
    Win32Platform& p = win32Platform();
    p.instance = GetModuleHandleA(nullptr);
    BitmapImage image;
    ASSERT_TRUE(p.loadBitmap(id, image));

    const std::vector<unsigned char> file =
        readFile(std::string(ES_RESOURCE_DIR) + "/" + std::to_string(id) + ".bmp");
    ASSERT_GT(file.size(), 54u);
    const int width = static_cast<int>(file[18] | file[19] << 8);
    const int height = static_cast<int>(file[22] | file[23] << 8);
    ASSERT_EQ(file[28], 24) << "the generator writes 24-bit bitmaps";
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    const size_t offset = file[10] | file[11] << 8;
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = &file[offset + rowBytes * (height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = image.rgb + (static_cast<size_t>(y) * width + x) * 3;
            ASSERT_EQ(px[0], source[x * 3 + 2]) << x << "," << y;
            ASSERT_EQ(px[1], source[x * 3 + 1]) << x << "," << y;
            ASSERT_EQ(px[2], source[x * 3 + 0]) << x << "," << y;
        }
    }
    p.releaseBitmap(image);
    EXPECT_EQ(image.rgb, nullptr);
}

INSTANTIATE_TEST_SUITE_P(SmokeAndTitle, ProgramResources, ::testing::Values(106, 107));

TEST(ProgramResources, SizesNameDialogIconAndVersion) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    BitmapImage smoke, title;
    Win32Platform& p = win32Platform();
    p.instance = self;
    ASSERT_TRUE(p.loadBitmap(106, smoke));
    EXPECT_EQ(smoke.width, 64);
    EXPECT_EQ(smoke.height, 16);
    p.releaseBitmap(smoke);
    ASSERT_TRUE(p.loadBitmap(107, title));
    EXPECT_EQ(title.width, 270);
    EXPECT_EQ(title.height, 300);
    p.releaseBitmap(title);
    EXPECT_FALSE(p.loadBitmap(4242, smoke));

    char name[64] = {};
    EXPECT_GT(LoadStringA(self, 1, name, sizeof name), 0);
    EXPECT_STREQ(name, "Emberspire");
    EXPECT_NE(FindResourceA(self, MAKEINTRESOURCEA(2003), MAKEINTRESOURCEA(5)), nullptr)
        << "dialog 2003";
    EXPECT_NE(LoadIconA(self, MAKEINTRESOURCEA(100)), nullptr);
    EXPECT_NE(FindResourceA(self, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16)), nullptr) << "version";
}
#endif

}  // namespace
}  // namespace es
