#include "assets/CompressedImage.h"

#include <cstddef>

#include "assets/AlphaMode.h"
#include "assets/TextureUpload.h"
#include "base/platform.h"

namespace es {

namespace {

// Brightness alpha of compressed pictures is three times the brightest channel.
constexpr int kCompressedBrightnessGain = 3;

}  // namespace

bool decodeCompressedImage(TextureEntry& texture, const unsigned char* bytes, uint32_t count,
                           int32_t alphaMode) {
    DecodedPicture picture;
    if (!bytes || !platform().decodePicture(bytes, count, picture)) {
        return false;
    }
    if (picture.width <= 0 || picture.height <= 0 || !picture.bits) {
        platform().releasePicture(picture);
        return false;
    }
    texture.width = static_cast<uint32_t>(picture.width);
    texture.height = static_cast<uint32_t>(picture.height);

    // Blue, green, red, unused become red, green, blue, alpha; the key is the first pixel in
    // memory, the picture's bottom-left.
    unsigned char* bits = picture.bits;
    const unsigned char key[3] = {bits[2], bits[1], bits[0]};
    const size_t pixelCount = size_t{texture.width} * texture.height;
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = bits + i * 4;
        unsigned char blue = p[0];
        p[0] = p[2];
        p[2] = blue;
        p[3] = alphaFor(alphaMode, p[0], p[1], p[2], key, kCompressedBrightnessGain);
    }

    // No wrap parameters, no mipmaps.
    texture.textureId = TextureUpload{}.upload(bits, texture.width, texture.height);
    platform().releasePicture(picture);
    return true;
}

}  // namespace es
