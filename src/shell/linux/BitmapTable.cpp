#include "shell/linux/BitmapTable.h"

#include <map>

#include "assets/LittleEndian.h"

namespace es {

namespace {

// Built on first use, so bitmaps registered by static initialisers of other files find it.
std::map<int, EmbeddedBitmap>& table() {
    static std::map<int, EmbeddedBitmap> bitmaps;
    return bitmaps;
}

// Where the rows of an uncompressed 24-bit BMP file lie.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    bool bottomUp = false;
    size_t stride = 0;
    uint32_t pixelOffset = 0;
};

bool readLayout(const unsigned char* bytes, size_t count, BmpLayout& layout) {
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
    layout.bottomUp = rawHeight > 0;
    layout.width = width;
    layout.height = layout.bottomUp ? rawHeight : -rawHeight;
    layout.stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    layout.pixelOffset = pixelOffset;
    return pixelOffset <= count &&
           layout.stride * static_cast<size_t>(layout.height) <= count - pixelOffset;
}

}  // namespace

bool decodeBmp(const unsigned char* bytes, size_t count, DecodedBitmap& out) {
    BmpLayout layout;
    if (!readLayout(bytes, count, layout)) return false;
    const int32_t width = layout.width;
    const int32_t height = layout.height;
    out.width = width;
    out.height = height;
    out.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t fileRow = layout.bottomUp ? height - 1 - y : y;
        const unsigned char* in =
            bytes + layout.pixelOffset + layout.stride * static_cast<size_t>(fileRow);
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
    BmpLayout layout;
    if (!readLayout(bmpBytes, count, layout)) return false;
    table()[id] = EmbeddedBitmap{bmpBytes, count};
    return true;
}

const EmbeddedBitmap* findBitmap(int id) {
    auto found = table().find(id);
    return found == table().end() ? nullptr : &found->second;
}

}  // namespace es
