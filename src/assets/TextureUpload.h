// How a picture of red, green, blue and alpha bytes (rows packed, the bottom row first) becomes an
// OpenGL texture: the one upload behind pack textures, compressed pictures and program bitmaps.
#pragma once

#include <cstdint>

#include "base/gl.h"

namespace es {

struct TextureUpload {
    GLint internalFormat = GL_RGBA;
    GLint wrap = 0;          // GL_REPEAT or GL_CLAMP on both axes; 0 keeps OpenGL's default
    bool mipmapped = false;  // built by GLU; when that fails, level 0 alone with linear filtering

    // Generates a texture name, binds it and loads `rgba` with linear filtering; gives the name.
    uint32_t upload(const unsigned char* rgba, uint32_t width, uint32_t height) const;
};

}  // namespace es
