// The generator's pictures: the BMP and ICO layouts other tools read, the smoke puffs, and the
// textures that must tile without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/Bitmaps.h"
#include "assetgen/City.h"
#include "assetgen/ImageFiles.h"
#include "assetgen/Sky.h"

namespace es {
namespace {

uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(GeneratedPictures, BmpRowsAreBottomUpBgrPaddedToFourBytes) {
    Image image(3, 2, 3);
    image.set(0, 0, rgb(255, 0, 0));  // top left: red
    image.set(0, 1, rgb(0, 0, 255));  // bottom left: blue
    std::vector<uint8_t> bmp = encodeBmp(image);
    ASSERT_EQ(bmp.size(), 54u + 2u * 12u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(u32At(bmp, 2), bmp.size());
    EXPECT_EQ(u32At(bmp, 10), 54u);
    EXPECT_EQ(u32At(bmp, 18), 3u);
    EXPECT_EQ(u32At(bmp, 22), 2u);
    EXPECT_EQ(u16At(bmp, 28), 24u);
    // First stored row is the bottom one; each pixel blue, green, red.
    EXPECT_EQ(bmp[54], 255);
    EXPECT_EQ(bmp[56], 0);
    EXPECT_EQ(bmp[54 + 12], 0);
    EXPECT_EQ(bmp[54 + 12 + 2], 255);
}

TEST(GeneratedPictures, IconHoldsBothSizesWithTheirMasks) {
    std::vector<Image> images = makeIconImages();
    ASSERT_EQ(images.size(), 2u);
    std::vector<uint8_t> ico = encodeIco(images);
    EXPECT_EQ(u16At(ico, 0), 0u);
    EXPECT_EQ(u16At(ico, 2), 1u);
    ASSERT_EQ(u16At(ico, 4), 2u);
    const uint32_t sizes[2] = {16, 32};
    for (int i = 0; i < 2; ++i) {
        size_t entry = 6 + 16 * static_cast<size_t>(i);
        EXPECT_EQ(ico[entry], sizes[i]);
        EXPECT_EQ(ico[entry + 1], sizes[i]);
        EXPECT_EQ(u16At(ico, entry + 6), 32u);
        uint32_t bytes = u32At(ico, entry + 8), offset = u32At(ico, entry + 12);
        ASSERT_LE(offset + bytes, ico.size());
        // The DIB: 40-byte header, twice the height (colour and mask), then colour and mask rows.
        EXPECT_EQ(u32At(ico, offset), 40u);
        EXPECT_EQ(u32At(ico, offset + 8), 2 * sizes[i]);
        uint32_t maskStride = ((sizes[i] + 31) / 32) * 4;
        EXPECT_EQ(bytes, 40 + sizes[i] * sizes[i] * 4 + maskStride * sizes[i]);
    }
    // The corners are transparent: the top-left pixel is the last colour row's first pixel and
    // the last mask row's first bit.
    const Image& small = images[0];
    EXPECT_EQ(small.at(0, 0)[3], 0);
    uint32_t offset = u32At(ico, 6 + 12);
    size_t lastMaskRow = offset + 40 + 16 * 16 * 4 + 4 * 15;
    EXPECT_EQ(ico[lastMaskRow] & 0x80, 0x80);
}

TEST(GeneratedPictures, SmokePuffsAreSoftGreyOnBlackBrightestInTheMiddle) {
    Image smoke = makeSmokeSprite();
    ASSERT_EQ(smoke.width, 64);
    ASSERT_EQ(smoke.height, 16);
    for (int32_t frame = 0; frame < 4; ++frame) {
        int32_t x0 = frame * 16;
        for (int32_t corner : {0, 15}) {
            EXPECT_EQ(smoke.at(x0 + corner, corner)[0], 0) << "frame " << frame;
        }
        const uint8_t* middle = smoke.at(x0 + 8, 8);
        EXPECT_GT(middle[0], 140) << "frame " << frame;
        EXPECT_EQ(middle[0], middle[1]);
        EXPECT_EQ(middle[1], middle[2]);
        // Soft: brightness falls off gradually towards the edge.
        EXPECT_GT(smoke.at(x0 + 3, 8)[0], 0) << "frame " << frame;
        EXPECT_LT(smoke.at(x0 + 3, 8)[0], middle[0]) << "frame " << frame;
    }
}

// Mean difference between two columns (or rows) of an image.
double lineDifference(const Image& img, bool columns, int32_t a, int32_t b) {
    double sum = 0.0;
    int32_t count = columns ? img.height : img.width;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = columns ? img.at(a, i) : img.at(i, a);
        const uint8_t* q = columns ? img.at(b, i) : img.at(i, b);
        for (int c = 0; c < 3; ++c)
            sum += std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c]));
    }
    return sum / (count * 3);
}

// Across the wrap the texture changes no more than across the other boundaries of its pattern
// (every `period` texels: 1 for noise, a window bay for facades), along s and, for the textures
// that also repeat down the picture, along t.
void expectSeamless(const Image& img, int32_t period, bool downToo, const std::string& name) {
    for (bool columns : {true, false}) {
        if (!columns && !downToo) continue;
        int32_t size = columns ? img.width : img.height;
        double inside = 0.0;
        int32_t pairs = 0;
        for (int32_t k = period; k < size; k += period, ++pairs)
            inside += lineDifference(img, columns, k - 1, k);
        inside /= pairs;
        EXPECT_LE(lineDifference(img, columns, size - 1, 0), inside * 1.5 + 2.0)
            << name << (columns ? " across s" : " across t");
    }
}

TEST(GeneratedPictures, SkyAndCityTexturesTileWithoutASeam) {
    expectSeamless(makeSkyTexture(), 1, true, "sky");
    // Round the dome the haze closes on itself; down it, it runs once from the clouds to the rim.
    expectSeamless(makeHazeTexture(makeSkyTexture()), 1, false, "horizon haze");
    struct Pattern {
        const char* name;
        int32_t period;
        bool downToo;
    };
    // The housings' and terraces' walls are counted from their top and never wrap down the
    // picture; the trees are mapped into parts of theirs.
    const Pattern patterns[] = {
        {"brick", 64, true},          {"concrete", 64, true},
        {"glass tower", 64, true},    {"stone", 64, true},
        {"office", 64, true},         {"sandstone", 64, true},
        {"metal", 64, true},          {"ground", 1, true},
        {"lit windows", 1, true},     {"stonework", 32, true},
        {"river", 1, true},           {"tar roofs", 64, true},
        {"gravel roofs", 1, true},    {"roof housings", 256, false},
        {"terraces", 128, false},     {"tiled roofs", 32, true},
        {"trees", 1, false},          {"outskirts", 1, true},
        {"painted suburbs", 1, true},
    };
    std::vector<CityTexture> textures = makeCityTextures();
    ASSERT_EQ(textures.size(), std::size(patterns));
    for (size_t i = 0; i < textures.size(); ++i) {
        ASSERT_EQ(textures[i].name, patterns[i].name);
        expectSeamless(textures[i].image, patterns[i].period, patterns[i].downToo,
                       patterns[i].name);
    }
}

}  // namespace
}  // namespace es
