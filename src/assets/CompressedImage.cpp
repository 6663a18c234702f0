#include "assets/CompressedImage.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "assets/AlphaMode.h"
#include "assets/Pipeline.h"
#include "assets/TextureUpload.h"
#include "base/platform.h"

namespace es {

namespace {

// Brightness alpha of compressed pictures is three times the brightest channel.
constexpr int kCompressedBrightnessGain = 3;
// No wrap parameters, no mipmaps.
constexpr TextureUpload kCompressedTexture{};

}  // namespace

bool decodeCompressedImage(TextureEntry& texture, const unsigned char* bytes, uint32_t count,
                           int32_t alphaMode) {
    return decodeCompressedPixels(texture, bytes, count, alphaMode) && uploadPrepared(texture);
}

bool decodeCompressedPixels(TextureEntry& texture, const unsigned char* bytes, uint32_t count,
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

    // The picture is the platform's to release; the texture keeps a copy until its upload.
    unsigned char* rgba = new (std::nothrow) unsigned char[pixelCount * 4];
    if (rgba) std::memcpy(rgba, bits, pixelCount * 4);
    platform().releasePicture(picture);
    if (!rgba) return false;
    delete[] texture.pixels;
    texture.pixels = rgba;
    texture.upload = &kCompressedTexture;
    return true;
}

}  // namespace es
