/*
 * Checks how a pixel format is chosen and how its palette is filled, using hand-made format
 * descriptions instead of a device. A format first has to qualify, then gets a score, and the
 * chooser keeps the index of the best score seen so far. The palette tests then cover when a
 * palette is needed, how many entries it has and which colours go into it.
 */
#include "shell/win32/PixelFormatChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace es {
namespace {

// The flags a usable format needs together; the table below drops each in turn. With no generic
// flag added, a format counts as hardware.
constexpr uint32_t kWindowGl = kPfdDrawToWindow | kPfdSupportOpenGl | kPfdDoubleBuffer;

// Sets just the fields that scoring reads; the component bits and shifts keep their defaults until
// a test such as rgb332 sets them.
PixelFormatInfo format(uint32_t flags, uint8_t colorBits, uint8_t depthBits,
                       uint8_t type = kPfdTypeRgba) {
    PixelFormatInfo info;
    info.flags = flags;
    info.colorBits = colorBits;
    info.depthBits = depthBits;
    info.pixelType = type;
    return info;
}

// The score is compared only where qualifies is true, so the 0 in the other rows is a filler.
struct ScoreCase {
    const char* name;
    PixelFormatInfo format;
    bool qualifies;
    int score;
};

// The sums are written out as class + colour bits + twice the depth bits - half the colour bits
// above 16. The class is 2000 for hardware, 1000 for generic accelerated and 0 for software. For
// 32 colour bits the last term is (32 - 16) / 2 = 8; for 17 it is 1 / 2, which integer division
// makes 0.
const ScoreCase kScores[] = {
    {"Hardware32Depth24", format(kWindowGl, 32, 24), true, 2000 + 32 + 48 - 8},
    {"Hardware24Depth16", format(kWindowGl, 24, 16), true, 2000 + 24 + 32 - 4},
    {"Hardware16Depth16", format(kWindowGl, 16, 16), true, 2000 + 16 + 32},
    {"Hardware17BitsTruncatesTowardZero", format(kWindowGl, 17, 0), true, 2000 + 17 + 0},
    {"GenericAccelerated", format(kWindowGl | kPfdGenericFormat | kPfdGenericAccelerated, 32, 24),
     true, 1000 + 32 + 48 - 8},
    {"PlainSoftware", format(kWindowGl | kPfdGenericFormat, 32, 32), true, 32 + 64 - 8},
    {"SingleBufferedLeftOut", format(kPfdDrawToWindow | kPfdSupportOpenGl, 32, 24), false, 0},
    {"NoOpenGlLeftOut", format(kPfdDrawToWindow | kPfdDoubleBuffer, 32, 24), false, 0},
    {"BitmapOnlyLeftOut", format(kPfdSupportOpenGl | kPfdDoubleBuffer, 32, 24), false, 0},
    {"ColourIndexLeftOut", format(kWindowGl, 8, 16, kPfdTypeColorIndex), false, 0},
};

class PixelFormatScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(PixelFormatScore, ScoresAsRuled) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(pixelFormatQualifies(c.format), c.qualifies);
    if (c.qualifies) {
        EXPECT_EQ(pixelFormatScore(c.format), c.score);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PixelFormatScore, ::testing::ValuesIn(kScores),
                         [](const ::testing::TestParamInfo<ScoreCase>& info) {
                             return std::string(info.param.name);
                         });

// Offers the formats in order, numbered from 1 as Windows numbers them, which leaves 0 free to
// mean that none was chosen.
int choose(const std::vector<PixelFormatInfo>& formats) {
    PixelFormatChooser chooser;
    for (size_t i = 0; i < formats.size(); ++i)
        chooser.consider(static_cast<int>(i) + 1, formats[i]);
    return chooser.bestIndex;
}

// The scores are 32 + 64 - 8 = 88, 1000 + 16 + 32 = 1048 and 2000 + 16 + 0 = 2016, so hardware
// wins even without a depth buffer.
TEST(PixelFormatChooser, PrefersHardwareOverDeeperSoftware) {
    EXPECT_EQ(choose({format(kWindowGl | kPfdGenericFormat, 32, 32),
                      format(kWindowGl | kPfdGenericFormat | kPfdGenericAccelerated, 16, 16),
                      format(kWindowGl, 16, 0)}),
              3);
}

// Format 1 does not qualify but still uses up its number. Formats 2 and 3 both score 2000 + 24 +
// 48 - 4 = 2068, so only a strictly higher score may replace the current best.
TEST(PixelFormatChooser, TieKeepsTheLowerIndex) {
    EXPECT_EQ(choose({format(kPfdDrawToWindow, 32, 24), format(kWindowGl, 24, 24),
                      format(kWindowGl, 24, 24)}),
              2);
}

// The first format lacks double buffering and the second uses colour indices.
TEST(PixelFormatChooser, NothingQualifyingChoosesNone) {
    EXPECT_EQ(choose({format(kPfdDrawToWindow | kPfdSupportOpenGl, 32, 24),
                      format(kWindowGl, 8, 16, kPfdTypeColorIndex)}),
              0);
    EXPECT_EQ(choose({}), 0);
}

// The scores are 48, 72 and 52: the best is replaced once and then kept against a later, lower
// one.
TEST(PixelFormatChooser, SoftwareOnlyKeepsTheBestSoftwareFormat) {
    EXPECT_EQ(choose({format(kWindowGl | kPfdGenericFormat, 16, 16),
                      format(kWindowGl | kPfdGenericFormat, 32, 24),
                      format(kWindowGl | kPfdGenericFormat, 24, 16)}),
              2);
}

TEST(Palette, NeededForPaletteFlagOrColourIndex) {
    EXPECT_TRUE(pixelFormatNeedsPalette(format(kWindowGl | kPfdNeedPalette, 8, 16)));
    EXPECT_TRUE(pixelFormatNeedsPalette(format(kWindowGl, 8, 16, kPfdTypeColorIndex)));
    EXPECT_FALSE(pixelFormatNeedsPalette(format(kWindowGl, 32, 24)));
}

// The count is two to the power of the colour bits, up to 256. The 32-bit row matters because
// shifting a 32-bit integer by 32 is undefined, so capping after such a shift would be too late.
TEST(Palette, EntryCountIsCappedAt256) {
    EXPECT_EQ(paletteEntryCount(format(0, 4, 0)), 16);
    EXPECT_EQ(paletteEntryCount(format(0, 8, 0)), 256);
    EXPECT_EQ(paletteEntryCount(format(0, 16, 0)), 256);
    EXPECT_EQ(paletteEntryCount(format(0, 32, 0)), 256);
}

// Red sits in bits 0 to 2 of the palette index, green in bits 3 to 5 and blue in bits 6 and 7.
PixelFormatInfo rgb332() {
    PixelFormatInfo info = format(kWindowGl | kPfdNeedPalette, 8, 16);
    info.redBits = 3;
    info.redShift = 0;
    info.greenBits = 3;
    info.greenShift = 3;
    info.blueBits = 2;
    info.blueShift = 6;
    return info;
}

TEST(Palette, Rgb332SpreadsEachComponent) {
    // The entries start as 9 in every field, so the flags check below passes only if fillPalette
    // writes that field as well.
    std::vector<PaletteColor> entries(256, PaletteColor{9, 9, 9, 9});
    fillPalette(rgb332(), entries.data(), 256);
    // Each level is level * 255 / 7 rounded down: level 2 gives 510 / 7 = 72, level 7 gives 255.
    const uint8_t reds[8] = {0, 36, 72, 109, 145, 182, 218, 255};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(entries[r].red, reds[r]) << "red level " << r;
        // Shifting by 3 moves the level into green's bits; green has three bits like red, so the
        // same table serves.
        EXPECT_EQ(entries[r << 3].green, reds[r]) << "green level " << r;
        EXPECT_EQ(entries[r].flags, 0);
    }
    // Two bits leave four levels, 255 / 3 = 85 apart.
    const uint8_t blues[4] = {0, 85, 170, 255};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(entries[b << 6].blue, blues[b]) << "blue level " << b;
    EXPECT_EQ(entries[255].red, 255);
    EXPECT_EQ(entries[255].green, 255);
    EXPECT_EQ(entries[255].blue, 255);
    EXPECT_EQ(entries[0].red + entries[0].green + entries[0].blue, 0);
}

TEST(Palette, ColourIndexSetsTheFirstFourAndKeepsTheSystemColours) {
    // The 7, 8, 9 fill stands for the system's colours; finding it again in entries 4 and 255
    // shows that only the first four were replaced.
    std::vector<PaletteColor> entries(256, PaletteColor{7, 8, 9, 0});
    fillPalette(format(kWindowGl, 8, 16, kPfdTypeColorIndex), entries.data(), 256);
    const PaletteColor expected[4] = {{0, 0, 0, kPaletteNoCollapse},
                                      {255, 0, 0, kPaletteNoCollapse},
                                      {0, 255, 0, kPaletteNoCollapse},
                                      {0, 0, 255, kPaletteNoCollapse}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].red, expected[i].red) << i;
        EXPECT_EQ(entries[i].green, expected[i].green) << i;
        EXPECT_EQ(entries[i].blue, expected[i].blue) << i;
        EXPECT_EQ(entries[i].flags, expected[i].flags) << i;
    }
    EXPECT_EQ(entries[4].red, 7);
    EXPECT_EQ(entries[255].blue, 9);
}

}  // namespace
}  // namespace es
