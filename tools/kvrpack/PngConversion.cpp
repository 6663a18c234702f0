#include "kvrpack/PngConversion.h"

#include <png.h>

#include <cstring>

#include "assets/AlphaMode.h"
#include "packwriter/TgaWriter.h"

namespace es {

namespace {

constexpr int kPictureBrightnessGain = 3;

// Alpha of the brightness mode as a picture entry computes it, over rows of red, green, blue,
// alpha; the key is unused by that mode.
void bakeBrightness(std::vector<unsigned char>& pixels) {
    const unsigned char key[3] = {0, 0, 0};
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned char* p = &pixels[i];
        p[3] = alphaFor(kAlphaBrightness, p[0], p[1], p[2], key, kPictureBrightnessGain);
    }
}

}  // namespace

bool pngToTga(const std::vector<unsigned char>& png, uint32_t alphaMode,
              std::vector<unsigned char>& tga, ImageSize& size, std::string& note,
              std::string& failure) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        failure = std::string("the PNG image cannot be read: ") + image.message;
        return false;
    }
    const bool ownAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool bake = !ownAlpha && alphaMode == static_cast<uint32_t>(kAlphaBrightness);
    image.format = ownAlpha || bake ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const uint32_t channels = PNG_IMAGE_PIXEL_CHANNELS(image.format);
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A negative stride stores the bottom row first.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
        failure = std::string("the PNG image cannot be read: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (bake) bakeBrightness(pixels);
    if (!writeTga(pixels.data(), image.width, image.height, 8 * channels, TgaEncoding::RunLength,
                  tga)) {
        failure = "the PNG image is too large for a TGA entry";
        return false;
    }
    size = {image.width, image.height};
    if (ownAlpha) {
        note = "a 32-bit TGA entry with the image's own alpha";
        if (alphaMode == static_cast<uint32_t>(kAlphaColourKey) ||
            alphaMode == static_cast<uint32_t>(kAlphaBrightness))
            note += " (its alpha mode no longer applies)";
    } else if (bake) {
        note =
            "a 32-bit TGA entry whose alpha is the picture entry's brightness rule, worked "
            "out now";
    } else {
        note = "a 24-bit TGA entry";
    }
    return true;
}

}  // namespace es
