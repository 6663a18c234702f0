#include "shell/win32/PixelFormatChoice.h"

namespace es {

namespace {

constexpr uint32_t kRequiredFlags = kPfdSupportOpenGl | kPfdDrawToWindow | kPfdDoubleBuffer;

uint8_t componentLevel(int index, uint8_t bits, uint8_t shift) {
    if (bits == 0 || bits > 31 || shift > 31) return 0;
    const int64_t mask = (int64_t{1} << bits) - 1;
    return static_cast<uint8_t>(((int64_t{index} >> shift) & mask) * 255 / mask);
}

}  // namespace

bool pixelFormatQualifies(const PixelFormatInfo& format) {
    return (format.flags & kRequiredFlags) == kRequiredFlags && format.pixelType == kPfdTypeRgba;
}

int pixelFormatScore(const PixelFormatInfo& format) {
    const int colorBits = format.colorBits;
    int score = colorBits + 2 * format.depthBits;
    if (colorBits > 16) score += (16 - colorBits) / 2;
    if ((format.flags & kPfdGenericFormat) == 0) {
        score += 2000;
    } else if (format.flags & kPfdGenericAccelerated) {
        score += 1000;
    }
    return score;
}

void PixelFormatChooser::consider(int index, const PixelFormatInfo& format) {
    if (!pixelFormatQualifies(format)) return;
    const int score = pixelFormatScore(format);
    if (score > bestScore) {
        bestScore = score;
        bestIndex = index;
    }
}

bool pixelFormatNeedsPalette(const PixelFormatInfo& format) {
    return (format.flags & kPfdNeedPalette) != 0 || format.pixelType == kPfdTypeColorIndex;
}

int paletteEntryCount(const PixelFormatInfo& format) {
    return format.colorBits >= 8 ? 256 : 1 << format.colorBits;
}

void fillPalette(const PixelFormatInfo& format, PaletteColor* entries, int count) {
    if (format.pixelType == kPfdTypeColorIndex) {
        static const PaletteColor kFirst[4] = {{0, 0, 0, kPaletteNoCollapse},
                                               {255, 0, 0, kPaletteNoCollapse},
                                               {0, 255, 0, kPaletteNoCollapse},
                                               {0, 0, 255, kPaletteNoCollapse}};
        for (int i = 0; i < count && i < 4; ++i) entries[i] = kFirst[i];
        return;
    }
    for (int i = 0; i < count; ++i) {
        entries[i].red = componentLevel(i, format.redBits, format.redShift);
        entries[i].green = componentLevel(i, format.greenBits, format.greenShift);
        entries[i].blue = componentLevel(i, format.blueBits, format.blueShift);
        entries[i].flags = 0;
    }
}

}  // namespace es
