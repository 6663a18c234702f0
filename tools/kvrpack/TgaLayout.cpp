#include "kvrpack/TgaLayout.h"

#include <algorithm>
#include <sstream>

#include "assets/LittleEndian.h"
#include "assets/TgaReader.h"
#include "kvrpack/TextOut.h"
#include "kvrpack/ToolPlatform.h"
#include "packwriter/TgaWriter.h"

namespace es {

namespace {

constexpr uint8_t kTgaRunLength = 10;

std::string pixelOrder(bool topToBottom, bool rightToLeft) {
    return std::string(topToBottom ? "rows top to bottom" : "rows bottom to top") +
           (rightToLeft ? ", right to left" : ", left to right");
}

// Reverses the rows or the pixels within each row, so that the first pixel is the bottom-left.
void reorder(unsigned char* pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel,
             bool flipRows, bool flipColumns) {
    const size_t rowBytes = size_t{width} * bytesPerPixel;
    if (flipRows) {
        for (uint32_t y = 0; y < height / 2; ++y) {
            std::swap_ranges(pixels + y * rowBytes, pixels + (y + 1) * rowBytes,
                             pixels + (height - 1 - y) * rowBytes);
        }
    }
    if (flipColumns) {
        for (uint32_t y = 0; y < height; ++y) {
            unsigned char* row = pixels + y * rowBytes;
            for (uint32_t x = 0; x < width / 2; ++x) {
                std::swap_ranges(row + x * bytesPerPixel, row + (x + 1) * bytesPerPixel,
                                 row + (width - 1 - x) * bytesPerPixel);
            }
        }
    }
}

bool readWithSaver(const std::vector<unsigned char>& bytes, ToolPlatform& platform,
                   TextureEntry& texture, std::string& failure) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
    platform.clear();
    if (readTga(texture, &stream)) return true;
    failure = tgaRefusal(
        platform.messages.empty() ? "the TGA image cannot be read" : platform.firstMessage(),
        bytes.data(), bytes.size());
    return false;
}

}  // namespace

bool TgaHeader::read(const unsigned char* bytes, size_t count) {
    if (count < kTgaHeaderSize) return false;
    idLength = bytes[0];
    colourMapType = bytes[1];
    imageType = bytes[2];
    originX = readU16(bytes + 8);
    originY = readU16(bytes + 10);
    width = readU16(bytes + 12);
    height = readU16(bytes + 14);
    bitsPerPixel = bytes[16];
    descriptor = bytes[17];
    return true;
}

std::string TgaHeader::describe() const {
    std::string text = "image type " + std::to_string(imageType) + ", " + std::to_string(width) +
                       " x " + std::to_string(height) + " pixels at " +
                       std::to_string(bitsPerPixel) + " bits per pixel, ";
    text += idLength ? "an image ID of " + counted(idLength, "byte") : std::string("no image ID");
    text += colourMapType ? ", colour map type " + std::to_string(colourMapType)
                          : std::string(", no colour map");
    text += ", origin (" + std::to_string(originX) + ", " + std::to_string(originY) + "), ";
    return text + pixelOrder(topToBottom(), rightToLeft());
}

std::string TgaHeader::orientationFault() const {
    if (!topToBottom() && !rightToLeft()) return "";
    return pixelOrder(topToBottom(), rightToLeft());
}

std::string TgaHeader::infoFault() const {
    const std::string fault = sideFault(width, height);
    if (!fault.empty() || bitsPerPixel == 24 || bitsPerPixel == 32) return fault;
    return std::to_string(bitsPerPixel) + " bits per pixel: the saver reads only 24 and 32";
}

std::string tgaRefusal(const std::string& message, const unsigned char* head, size_t count) {
    TgaHeader header;
    if (!header.read(head, count) || header.infoFault().empty()) return message;
    return message + " (" + header.infoFault() + ")";
}

bool prepareTga(std::vector<unsigned char>& bytes, ToolPlatform& platform, ImageSize& size,
                std::vector<std::string>& changes, std::string& failure) {
    TgaHeader header;
    const bool rewrite = header.read(bytes.data(), bytes.size()) &&
                         (header.idLength || header.originX || header.originY ||
                          header.topToBottom() || header.rightToLeft());
    if (!rewrite) {
        TextureEntry texture;
        if (!readWithSaver(bytes, platform, texture, failure)) return false;
        size = {texture.width, texture.height};
        return true;
    }

    // The saver's reader reads the copy without the image ID and the origin; the pixels are then
    // put in the order it shows them and written anew.
    std::vector<unsigned char> plain(bytes.begin(), bytes.begin() + kTgaHeaderSize);
    plain[0] = 0;
    std::fill(plain.begin() + 8, plain.begin() + 12, 0);
    if (bytes.size() > kTgaHeaderSize + header.idLength)
        plain.insert(plain.end(), bytes.begin() + kTgaHeaderSize + header.idLength, bytes.end());
    TextureEntry texture;
    if (!readWithSaver(plain, platform, texture, failure)) return false;
    reorder(texture.pixels, texture.width, texture.height, texture.bitsPerPixel / 8,
            header.topToBottom(), header.rightToLeft());
    const TgaEncoding encoding =
        header.imageType == kTgaRunLength ? TgaEncoding::RunLength : TgaEncoding::Uncompressed;
    std::vector<unsigned char> written;
    if (!writeTga(texture.pixels, texture.width, texture.height, texture.bitsPerPixel, encoding,
                  written)) {
        failure = "the TGA image cannot be rewritten";
        return false;
    }
    if (header.idLength)
        changes.push_back("its image ID (" + counted(header.idLength, "byte") + ") was dropped");
    if (header.originX || header.originY)
        changes.push_back("its origin (" + std::to_string(header.originX) + ", " +
                          std::to_string(header.originY) + ") was dropped");
    if (header.topToBottom() || header.rightToLeft())
        changes.push_back("its pixels, stored " + header.orientationFault() +
                          ", were rewritten bottom to top, left to right");
    bytes = std::move(written);
    size = {texture.width, texture.height};
    return true;
}

}  // namespace es
