#include "assets/Pipeline.h"

#include <cstddef>
#include <new>

#include "assets/AlphaMode.h"
#include "assets/CompressedImage.h"
#include "assets/PackFile.h"
#include "assets/PackShelf.h"
#include "assets/TextureUpload.h"
#include "assets/TgaReader.h"
#include "base/gl.h"
#include "base/platform.h"

namespace es {

namespace {

// Pack textures repeat (internal format 4, four components); bitmaps are clamped and mipmapped.
constexpr TextureUpload kPackTexture{4, GL_REPEAT, false};
constexpr TextureUpload kBitmapTexture{GL_RGBA, GL_CLAMP, true};

unsigned char* allocateRgba(uint32_t width, uint32_t height) {
    uint64_t size = uint64_t{width} * height * 4;
    if (static_cast<size_t>(size) != size) {
        return nullptr;
    }
    return new (std::nothrow) unsigned char[static_cast<size_t>(size)];
}

// Reads the picture of one directory entry, ready for its upload; entries of other types stay
// without a texture.
bool readTexture(PackFile& pack, int32_t index, TextureEntry& texture) {
    if (!pack.seekEntry(index)) {
        return false;
    }
    const PackEntry& entry = pack.directory[index];
    const int32_t alphaMode = static_cast<int32_t>(entry.alphaMode);
    if (entry.type == kEntryTga) {
        return readTga(texture, &pack.stream) && prepareTgaPixels(texture, alphaMode);
    }
    if (entry.type == kEntryCompressed) {
        unsigned char* bytes = nullptr;
        if (!pack.readEntry(index, bytes)) {
            return false;
        }
        bool decoded = decodeCompressedPixels(texture, bytes, entry.size, alphaMode);
        delete[] bytes;
        return decoded;
    }
    return true;
}

}  // namespace

bool loadPack(const char* path, Ms3dModel* model, TextureEntry*& textures, int32_t& textureCount,
              PackShelf* shelf) {
    const bool read = shelf && model ? shelf->take(path, *model, textures, textureCount)
                                     : readPack(path, model, textures, textureCount);
    if (!read) return false;
    uploadPack(textures, textureCount);
    return true;
}

void uploadPack(TextureEntry* textures, int32_t textureCount) {
    for (int32_t i = 0; i < textureCount; ++i) {
        if (textures[i].upload) uploadPrepared(textures[i]);
    }
}

bool readPack(const char* path, Ms3dModel* model, TextureEntry*& textures, int32_t& textureCount) {
    textures = nullptr;
    textureCount = 0;
    if (!model) {
        return false;
    }
    PackFile pack;
    if (!pack.open(path) || !pack.seekEntry(0) || !model->read(pack.stream)) {
        return false;
    }
    const int32_t count = static_cast<int32_t>(pack.header.entryCount - 1);
    textures = new (std::nothrow) TextureEntry[count];
    if (!textures) {
        return false;
    }
    textureCount = count;
    for (int32_t i = 1; i <= count; ++i) {
        if (!readTexture(pack, i, textures[i - 1])) {
            return false;
        }
    }
    pack.close();
    return true;
}

bool uploadTexture(TextureEntry& texture, int32_t alphaMode) {
    return prepareTgaPixels(texture, alphaMode) && uploadPrepared(texture);
}

bool uploadPrepared(TextureEntry& texture) {
    if (!texture.pixels || !texture.upload) {
        return false;
    }
    texture.textureId = texture.upload->upload(texture.pixels, texture.width, texture.height);
    delete[] texture.pixels;
    texture.pixels = nullptr;
    texture.upload = nullptr;
    return true;
}

bool prepareTgaPixels(TextureEntry& texture, int32_t alphaMode) {
    if (!texture.pixels || texture.upload) {
        return false;
    }
    unsigned char* rgba = allocateRgba(texture.width, texture.height);
    if (!rgba) {
        platform().messageBox("Could not allocate memory for image", "ERROR", MessageOwner::None);
        return false;
    }
    const bool ownAlpha = texture.format == GL_RGBA;
    const size_t bytesPerPixel = ownAlpha ? 4 : 3;
    const unsigned char* key = texture.pixels;
    const size_t pixelCount = size_t{texture.width} * texture.height;
    for (size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* in = texture.pixels + i * bytesPerPixel;
        unsigned char* out = rgba + i * 4;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = ownAlpha ? in[3] : alphaFor(alphaMode, in[0], in[1], in[2], key, 1);
    }
    delete[] texture.pixels;
    texture.pixels = rgba;
    texture.upload = &kPackTexture;
    return true;
}

uint32_t textureFromBitmap(int id, int32_t alphaMode) {
    BitmapImage bitmap;
    if (!platform().loadBitmap(id, bitmap)) {
        return 0;
    }
    const uint32_t width = bitmap.width > 0 ? static_cast<uint32_t>(bitmap.width) : 0;
    const uint32_t height = bitmap.height > 0 ? static_cast<uint32_t>(bitmap.height) : 0;
    unsigned char* rgba = allocateRgba(width, height);
    if (!rgba) {
        platform().releaseBitmap(bitmap);
        platform().requestQuit();
        return 0;
    }
    // The key is the top-left pixel; the output is flipped so that its first row is the bottom.
    const unsigned char* key = bitmap.rgb;
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t y = 0; y < height; ++y) {
            const unsigned char* in = bitmap.rgb + (size_t{y} * width + x) * 3;
            unsigned char* out = rgba + (size_t{height - 1 - y} * width + x) * 4;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = alphaFor(alphaMode, in[0], in[1], in[2], key, 1);
        }
    }
    platform().releaseBitmap(bitmap);
    const uint32_t name = kBitmapTexture.upload(rgba, width, height);
    delete[] rgba;
    return name;
}

}  // namespace es
