// Choosing the OpenGL window's pixel format and building the logical palette some formats need.
// Works on the few descriptor fields that matter, with the descriptor's own flag values, so the
// rules run (and are tested) without the Windows headers.
#pragma once

#include <cstdint>

namespace es {

// Flag and type values of the pixel format descriptor.
constexpr uint32_t kPfdDoubleBuffer = 0x00000001;
constexpr uint32_t kPfdDrawToWindow = 0x00000004;
constexpr uint32_t kPfdSupportOpenGl = 0x00000020;
constexpr uint32_t kPfdGenericFormat = 0x00000040;
constexpr uint32_t kPfdNeedPalette = 0x00000080;
constexpr uint32_t kPfdGenericAccelerated = 0x00001000;
constexpr uint8_t kPfdTypeRgba = 0;
constexpr uint8_t kPfdTypeColorIndex = 1;

struct PixelFormatInfo {
    uint32_t flags = 0;
    uint8_t pixelType = kPfdTypeRgba;
    uint8_t colorBits = 0;
    uint8_t depthBits = 0;
    uint8_t redBits = 0;
    uint8_t redShift = 0;
    uint8_t greenBits = 0;
    uint8_t greenShift = 0;
    uint8_t blueBits = 0;
    uint8_t blueShift = 0;
};

// A double-buffered RGBA window format with OpenGL takes part; the score prefers a hardware
// driver, then an accelerated generic one, then depth, then colour up to 16 bits.
bool pixelFormatQualifies(const PixelFormatInfo& format);
int pixelFormatScore(const PixelFormatInfo& format);

// Keeps the best format seen so far; on a tie the earlier (lower) index stays.
struct PixelFormatChooser {
    int bestIndex = 0;  // 0: nothing qualified
    int bestScore = 0;

    void consider(int index, const PixelFormatInfo& format);
};

// One logical palette entry, laid out as the system's palette entry.
struct PaletteColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

constexpr uint8_t kPaletteNoCollapse = 0x04;

bool pixelFormatNeedsPalette(const PixelFormatInfo& format);
// 2 to the power of the colour bits, at most 256.
int paletteEntryCount(const PixelFormatInfo& format);
// `entries` holds the system palette on entry; colour-index formats get black, red, green and
// blue in the first four entries, RGB formats a palette spread from the component bit counts
// and shifts.
void fillPalette(const PixelFormatInfo& format, PaletteColor* entries, int count);

}  // namespace es
