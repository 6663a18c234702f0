// The asset loading pipeline: a pack becomes a model and one texture per texture entry, and
// program bitmaps become mipmapped textures. Reading a pack needs no OpenGL context, so it can be
// done ahead (PackShelf); everything else here needs a current one.
#pragma once

#include <cstdint>

#include "assets/Ms3dModel.h"
#include "assets/TextureEntry.h"

namespace es {
struct PackShelf;
}

namespace es {

// Fills `model` (created empty by the caller) from entry 0 and hands out a new[] array of entry
// count - 1 textures, element i made from entry i + 1 (entries of other types than TGA and
// compressed stay without a texture). On failure the caller still owns the model's arrays and,
// when it was already handed out (textures not null), the array. The readers show their own
// messages; loadPack shows none.
// A pack already on `shelf` (read ahead from the same path) is taken from there and uploaded.
bool loadPack(const char* path, Ms3dModel* model, TextureEntry*& textures, int32_t& textureCount,
              PackShelf* shelf = nullptr);

// loadPack's reading half, without OpenGL: as loadPack, but every texture is left with its RGBA
// pixels and their upload instead of its name.
bool readPack(const char* path, Ms3dModel* model, TextureEntry*& textures, int32_t& textureCount);

// loadPack's other half: makes the textures readPack prepared, in order, freeing their pixels.
void uploadPack(TextureEntry* textures, int32_t textureCount);

// Makes the texture of a TGA-read entry with the pack's alpha rule and frees its pixels.
bool uploadTexture(TextureEntry& texture, int32_t alphaMode);

// uploadTexture's first half, without OpenGL: turns the TGA-read pixels into the RGBA picture
// with the pack's alpha rule and sets its upload.
bool prepareTgaPixels(TextureEntry& texture, int32_t alphaMode);

// Makes the texture of prepared pixels (`upload` set) and frees them; false when there are none.
bool uploadPrepared(TextureEntry& texture);

// Mipmapped, clamped texture of the program's bitmap resource `id`, flipped so that its first row
// is the bitmap's bottom row; the caller owns it. 0 when there is no such bitmap, or when its
// pixels cannot be allocated, which also posts the quit message.
uint32_t textureFromBitmap(int id, int32_t alphaMode);

}  // namespace es
