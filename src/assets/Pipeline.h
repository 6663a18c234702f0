// The asset loading pipeline: a pack becomes a model and one texture per texture entry, and
// program bitmaps become mipmapped textures. Everything here needs a current OpenGL context.
#pragma once

#include <cstdint>

#include "assets/Ms3dModel.h"
#include "assets/TextureEntry.h"

namespace es {

// Fills `model` (created empty by the caller) from entry 0 and hands out a new[] array of entry
// count - 1 textures, element i made from entry i + 1 (entries of other types than TGA and
// compressed stay without a texture). On failure the caller still owns the model's arrays and,
// when it was already handed out (textures not null), the array. The readers show their own
// messages; loadPack shows none.
bool loadPack(const char* path, Ms3dModel* model, TextureEntry*& textures, int32_t& textureCount);

// Makes the texture of a TGA-read entry with the pack's alpha rule and frees its pixels.
bool uploadTexture(TextureEntry& texture, int32_t alphaMode);

// Mipmapped, clamped texture of the program's bitmap resource `id`, flipped so that its first row
// is the bitmap's bottom row; the caller owns it. 0 when there is no such bitmap, or when its
// pixels cannot be allocated, which also posts the quit message.
uint32_t textureFromBitmap(int id, int32_t alphaMode);

}  // namespace es
