// Encoders for the compressed picture kinds the platform decodes (PNG through libpng, JPEG through
// libjpeg-turbo), for the asset generator, the fuzz seeds, the tests and the headless runner's
// shots. Pixels come top row first, `channels` bytes a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace es {

struct JpegOptions {
    int quality = 75;  // libjpeg's own default
    bool progressive = false;
    bool fullChroma =
        false;  // no chroma subsampling, so flat colours come back within a unit or two
    uint16_t dotsPerInch = 0;  // JFIF density; 0 keeps libjpeg's unitless 1:1
};

// `channels` 1 (grey) or 3 (RGB). False, with `out` empty, for an empty picture or other channels.
bool encodeJpeg(const unsigned char* pixels, int32_t width, int32_t height, int channels,
                const JpegOptions& options, std::vector<unsigned char>& out);
// `channels` 1 (grey), 3 (RGB) or 4 (RGBA); `interlaced` writes Adam7. False, with `out` empty,
// for an empty picture, other channels or a libpng failure.
bool encodePng(const unsigned char* pixels, int32_t width, int32_t height, int channels,
               bool interlaced, std::vector<unsigned char>& out);
// A non-interlaced PNG streamed to a file and marked sRGB, as a screen shows the frame. False when
// the file cannot be written.
bool writePngFile(const std::string& path, const unsigned char* pixels, int32_t width,
                  int32_t height, int channels);

}  // namespace es
