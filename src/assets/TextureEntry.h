// One texture of a pack (or of a program bitmap): decoded pixels between a read and the upload,
// then the OpenGL texture name. Texture lists are arrays indexed by material.
#pragma once

#include <cstdint>

namespace es {

struct TextureUpload;

struct TextureEntry {
    // RGB or RGBA as a TGA reads it, or the RGBA picture ready for `upload`; only until the
    // upload. Rows packed.
    unsigned char* pixels = nullptr;
    const TextureUpload* upload = nullptr;  // set once pixels hold the picture to upload
    uint32_t bitsPerPixel = 0;              // 24 or 32, TGA only
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t textureId = 0;  // 0 when no texture was made
    uint32_t format = 0;     // GL_RGB or GL_RGBA, TGA only

    TextureEntry() = default;
    TextureEntry(const TextureEntry&) = delete;
    TextureEntry& operator=(const TextureEntry&) = delete;
    // Deleting the texture needs the OpenGL context that made it to be current.
    ~TextureEntry() { release(); }

    // Frees the pixels and deletes the texture; safe to call again.
    void release();
};

}  // namespace es
