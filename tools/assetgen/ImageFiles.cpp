#include "assetgen/ImageFiles.h"

#include "packwriter/ByteWriter.h"

namespace es {

namespace {

// BITMAPINFOHEADER of a DIB; an icon entry gives twice the height (colour rows, then the mask).
void dibHeader(ByteWriter& w, int32_t width, int32_t height, uint16_t bitsPerPixel,
               uint32_t imageSize) {
    w.u32(40);
    w.i32(width);
    w.i32(height);
    w.u16(1);
    w.u16(bitsPerPixel);
    w.u32(0);  // no compression
    w.u32(imageSize);
    w.i32(3780);  // 96 dpi in pixels per metre
    w.i32(3780);
    w.u32(0);
    w.u32(0);
}

// One picture row as a DIB stores it: blue, green, red and, with alpha, the alpha (opaque for RGB).
void dibRow(ByteWriter& w, const Image& image, int32_t y, bool alpha) {
    for (int32_t x = 0; x < image.width; ++x) {
        const uint8_t* p = image.at(x, y);
        w.u8(p[2]);
        w.u8(p[1]);
        w.u8(p[0]);
        if (alpha) w.u8(image.channels == 4 ? p[3] : 255);
    }
}

}  // namespace

std::vector<uint8_t> encodeBmp(const Image& image) {
    std::vector<uint8_t> out;
    ByteWriter w{out};
    uint32_t stride = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    uint32_t imageSize = stride * static_cast<uint32_t>(image.height);
    w.u8('B');
    w.u8('M');
    w.u32(14 + 40 + imageSize);
    w.u32(0);
    w.u32(14 + 40);
    dibHeader(w, image.width, image.height, 24, imageSize);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        dibRow(w, image, y, false);
        w.zeros(stride - static_cast<uint32_t>(image.width) * 3);
    }
    return out;
}

std::vector<uint8_t> encodeIco(const std::vector<Image>& images) {
    std::vector<std::vector<uint8_t>> entries;
    for (const Image& image : images) {
        std::vector<uint8_t> dib;
        ByteWriter w{dib};
        uint32_t maskStride = ((static_cast<uint32_t>(image.width) + 31) / 32) * 4;
        uint32_t imageSize =
            static_cast<uint32_t>(image.width * image.height * 4) + maskStride * image.height;
        dibHeader(w, image.width, image.height * 2, 32, imageSize);
        for (int32_t y = image.height - 1; y >= 0; --y) dibRow(w, image, y, true);
        for (int32_t y = image.height - 1; y >= 0; --y) {
            std::vector<uint8_t> row(maskStride, 0);
            for (int32_t x = 0; x < image.width; ++x) {
                bool transparent = image.channels == 4 && image.at(x, y)[3] < 128;
                if (transparent)
                    row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            w.bytes(row.data(), row.size());
        }
        entries.push_back(std::move(dib));
    }
    std::vector<uint8_t> out;
    ByteWriter w{out};
    w.u16(0);
    w.u16(1);  // icon
    w.u16(static_cast<uint16_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        w.u8(static_cast<uint8_t>(images[i].width >= 256 ? 0 : images[i].width));
        w.u8(static_cast<uint8_t>(images[i].height >= 256 ? 0 : images[i].height));
        w.u8(0);  // no palette
        w.u8(0);
        w.u16(1);  // planes
        w.u16(32);
        w.u32(static_cast<uint32_t>(entries[i].size()));
        w.u32(offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const std::vector<uint8_t>& e : entries) w.bytes(e.data(), e.size());
    return out;
}

}  // namespace es
