#include "kvrpack/JpegDensity.h"

#include <cstring>

namespace es {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kApp0 = 0xE0;
constexpr uint16_t kScreenDpi = 96;
// After the segment's marker and length: "JFIF\0", version 2 bytes, then the units byte.
constexpr size_t kUnitsOffset = 4 + 5 + 2;
// The units byte and the two 16-bit densities.
constexpr size_t kDensityEnd = kUnitsOffset + 5;

uint16_t readU16BigEndian(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void putU16BigEndian(unsigned char* p, uint16_t value) {
    p[0] = static_cast<unsigned char>(value >> 8);
    p[1] = static_cast<unsigned char>(value & 0xFF);
}

bool isJpeg(const unsigned char* bytes, size_t count) {
    return count >= 2 && bytes[0] == kMarker && bytes[1] == kStartOfImage;
}

}  // namespace

void JpegDensity::read(const unsigned char* bytes, size_t count) {
    *this = JpegDensity{};
    if (!isJpeg(bytes, count)) return;
    // Segments: marker, 16-bit big-endian length that counts itself, then the body.
    size_t at = 2;
    while (at + 4 <= count && bytes[at] == kMarker && bytes[at + 1] != kStartOfScan) {
        const size_t length = readU16BigEndian(bytes + at + 2);
        if (length < 2 || at + 2 + length > count) return;
        if (bytes[at + 1] == kApp0 && 2 + length >= kDensityEnd &&
            std::memcmp(bytes + at + 4, "JFIF", 5) == 0) {
            stored = true;
            unitsAt = at + kUnitsOffset;
            units = bytes[unitsAt];
            x = readU16BigEndian(bytes + unitsAt + 1);
            y = readU16BigEndian(bytes + unitsAt + 3);
            return;
        }
        at += 2 + length;
    }
}

std::string JpegDensity::describe() const {
    if (!stored) return "no density (no JFIF header)";
    const std::string both = std::to_string(x) + " x " + std::to_string(y);
    switch (units) {
        case 1: return both + " dpi";
        case 2: return both + " dots per centimetre";
        default:
            return "an aspect ratio of " + std::to_string(x) + ":" + std::to_string(y) +
                   " without a unit";
    }
}

bool setDensity96(std::vector<unsigned char>& bytes) {
    if (!isJpeg(bytes.data(), bytes.size())) return false;
    JpegDensity density;
    density.read(bytes.data(), bytes.size());
    if (!density.stored) {
        // A JFIF 1.01 header right after the start of the image, with no thumbnail.
        const unsigned char jfif[18] = {kMarker, kApp0, 0, 16, 'J', 'F', 'I', 'F', 0,
                                        1,       1,     0, 0,  0,   0,   0,   0,   0};
        bytes.insert(bytes.begin() + 2, jfif, jfif + sizeof jfif);
        density.unitsAt = 2 + kUnitsOffset;
    }
    bytes[density.unitsAt] = 1;
    putU16BigEndian(&bytes[density.unitsAt + 1], kScreenDpi);
    putU16BigEndian(&bytes[density.unitsAt + 3], kScreenDpi);
    return true;
}

}  // namespace es
