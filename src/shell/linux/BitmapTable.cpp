#include "shell/linux/BitmapTable.h"

#include <map>
#include <utility>

#include "assets/LittleEndian.h"

namespace es {

namespace {

// Built on first use, so bitmaps registered by static initialisers of other files find it.
std::map<int, DecodedBitmap>& table() {
    static std::map<int, DecodedBitmap> bitmaps;
    return bitmaps;
}

}  // namespace

bool decodeBmp(const unsigned char* bytes, size_t count, DecodedBitmap& out) {
    constexpr size_t kFileHeader = 14;
    constexpr size_t kInfoHeader = 40;
    if (!bytes || count < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M') {
        return false;
    }
    const uint32_t pixelOffset = readU32(bytes + 10);
    const unsigned char* info = bytes + kFileHeader;
    const int32_t width = static_cast<int32_t>(readU32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(readU32(info + 8));
    if (readU32(info) < kInfoHeader || readU16(info + 12) != 1 || readU16(info + 14) != 24 ||
        readU32(info + 16) != 0 || width <= 0 || width > 65535 || rawHeight == 0 ||
        rawHeight < -65535 || rawHeight > 65535) {
        return false;
    }
    const bool bottomUp = rawHeight > 0;
    const int32_t height = bottomUp ? rawHeight : -rawHeight;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (pixelOffset > count || stride * static_cast<size_t>(height) > count - pixelOffset) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t fileRow = bottomUp ? height - 1 - y : y;
        const unsigned char* in = bytes + pixelOffset + stride * static_cast<size_t>(fileRow);
        unsigned char* row = out.rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int32_t x = 0; x < width; ++x) {
            row[x * 3] = in[x * 3 + 2];
            row[x * 3 + 1] = in[x * 3 + 1];
            row[x * 3 + 2] = in[x * 3];
        }
    }
    return true;
}

bool registerBitmap(int id, const unsigned char* bmpBytes, size_t count) {
    DecodedBitmap bitmap;
    if (!decodeBmp(bmpBytes, count, bitmap)) {
        return false;
    }
    table()[id] = std::move(bitmap);
    return true;
}

const DecodedBitmap* findBitmap(int id) {
    auto found = table().find(id);
    return found == table().end() ? nullptr : &found->second;
}

}  // namespace es
