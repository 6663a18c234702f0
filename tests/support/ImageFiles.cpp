#include "support/ImageFiles.h"

#include "shell/linux/PictureFiles.h"

namespace es::test {

std::vector<unsigned char> encodePng(const unsigned char* pixels, int32_t width, int32_t height,
                                     int channels, bool interlaced) {
    std::vector<unsigned char> out;
    es::encodePng(pixels, width, height, channels, interlaced, out);
    return out;
}

std::vector<unsigned char> encodeJpeg(const unsigned char* rgb, int32_t width, int32_t height) {
    JpegOptions options;
    options.quality = 100;
    options.fullChroma = true;
    std::vector<unsigned char> out;
    es::encodeJpeg(rgb, width, height, 3, options, out);
    return out;
}

}  // namespace es::test
