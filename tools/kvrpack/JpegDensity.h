// The density a JPEG file stores in its JFIF header. Windows sizes a JPEG texture by it (a 72 dpi
// picture of 512 pixels comes out 683 wide), while Linux takes the pixels as they are; at 96 dpi,
// the screen's own, both agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace es {

struct JpegDensity {
    bool stored = false;  // a JFIF header was found
    uint8_t units = 0;    // 0 none (an aspect ratio only), 1 dots per inch, 2 dots per centimetre
    uint16_t x = 0;
    uint16_t y = 0;
    size_t unitsAt = 0;  // offset of the units byte in the file

    // Finds the JFIF header among the segments before the image data.
    void read(const unsigned char* bytes, size_t count);
    bool is96Dpi() const { return stored && units == 1 && x == 96 && y == 96; }
    // "72 x 72 dpi", "28 x 28 dots per centimetre", "an aspect ratio of 1:1 without a unit", or
    // "no density (no JFIF header)".
    std::string describe() const;
};

// Sets the JFIF density of a JPEG file to 96 x 96 dpi, adding a JFIF header when there is none;
// the image data is left as it is. False (bytes unchanged) for a file that is not a JPEG.
bool setDensity96(std::vector<unsigned char>& bytes);

}  // namespace es
