// Screenshots of the offscreen frame as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace es {

struct PngShot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> rgba;  // the frame as the context gives it, bottom row first
    std::vector<unsigned char> rgb;   // the picture as written, top row first, opaque

    // Sizes both buffers once, so shots allocate nothing while the show runs.
    void reserve(int32_t w, int32_t h);
    // Writes rgba (filled by the caller) to path. False, with a line on stderr, when it fails.
    bool write(const std::string& path);
};

}  // namespace es
