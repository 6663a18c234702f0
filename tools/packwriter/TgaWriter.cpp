#include "packwriter/TgaWriter.h"

#include "packwriter/ByteWriter.h"
#include "packwriter/FileBytes.h"

#include <cstddef>
#include <cstring>

namespace es {

namespace {

constexpr size_t kMaxPacketPixels = 128;

// TGA stores blue, green, red (alpha); the buffer holds red, green, blue (alpha).
void putPixel(ByteWriter& w, const unsigned char* p, size_t bytesPerPixel) {
    w.u8(p[2]);
    w.u8(p[1]);
    w.u8(p[0]);
    if (bytesPerPixel == 4) w.u8(p[3]);
}

void encodeRunLength(ByteWriter& w, const unsigned char* pixels, size_t count,
                     size_t bytesPerPixel) {
    auto at = [&](size_t i) { return pixels + i * bytesPerPixel; };
    auto same = [&](size_t a, size_t b) { return std::memcmp(at(a), at(b), bytesPerPixel) == 0; };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (run < kMaxPacketPixels && i + run < count && same(i, i + run)) ++run;
        if (run >= 2) {
            w.u8(static_cast<uint8_t>(0x80 | (run - 1)));
            putPixel(w, at(i), bytesPerPixel);
            i += run;
            continue;
        }
        // A raw stretch ends where two equal pixels begin, so that pair starts the next run packet.
        const size_t start = i;
        while (i < count && i - start < kMaxPacketPixels && !(i + 1 < count && same(i, i + 1))) ++i;
        w.u8(static_cast<uint8_t>(i - start - 1));
        for (size_t k = start; k < i; ++k) putPixel(w, at(k), bytesPerPixel);
    }
}

}  // namespace

bool writeTga(const unsigned char* pixels, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
              TgaEncoding encoding, std::vector<unsigned char>& out) {
    out.clear();
    if (!pixels || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return false;
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    const size_t bytesPerPixel = bitsPerPixel / 8;
    const size_t count = static_cast<size_t>(width) * height;

    ByteWriter w{out};
    w.u8(0);  // no image ID
    w.u8(0);  // no colour map
    w.u8(encoding == TgaEncoding::RunLength ? 10 : 2);
    w.zeros(5);  // no colour map: its five header bytes
    w.u16(0);    // x origin
    w.u16(0);    // y origin
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    w.u8(static_cast<uint8_t>(bitsPerPixel));
    w.u8(bitsPerPixel == 32 ? 8 : 0);  // alpha bits, bottom-left origin

    if (encoding == TgaEncoding::RunLength) {
        encodeRunLength(w, pixels, count, bytesPerPixel);
    } else {
        out.reserve(out.size() + count * bytesPerPixel);
        for (size_t i = 0; i < count; ++i) putPixel(w, pixels + i * bytesPerPixel, bytesPerPixel);
    }
    return true;
}

bool writeTgaFile(const std::string& path, const unsigned char* pixels, uint32_t width,
                  uint32_t height, uint32_t bitsPerPixel, TgaEncoding encoding) {
    std::vector<unsigned char> bytes;
    return writeTga(pixels, width, height, bitsPerPixel, encoding, bytes) &&
           writeFileBytes(path, bytes);
}

}  // namespace es
