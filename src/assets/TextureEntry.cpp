#include "assets/TextureEntry.h"

#include "base/gl.h"

namespace es {

void TextureEntry::release() {
    delete[] pixels;
    pixels = nullptr;
    if (textureId != 0) {
        GLuint name = textureId;
        glDeleteTextures(1, &name);
        textureId = 0;
    }
}

}  // namespace es
