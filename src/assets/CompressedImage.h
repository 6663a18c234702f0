// Texture from a compressed picture file held in memory (a type-3 pack entry), decoded by the
// platform's picture service.
#pragma once

#include <cstdint>

#include "assets/TextureEntry.h"

namespace es {

// Sets width, height and textureId; pixels stays null. Needs a current OpenGL context. The caller
// keeps the bytes. No message on failure.
bool decodeCompressedImage(TextureEntry& texture, const unsigned char* bytes, uint32_t count,
                           int32_t alphaMode);
// The same picture without OpenGL: sets width, height, the RGBA pixels and their upload, for
// uploadPrepared to turn into the texture.
bool decodeCompressedPixels(TextureEntry& texture, const unsigned char* bytes, uint32_t count,
                            int32_t alphaMode);

}  // namespace es
