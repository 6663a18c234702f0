// What a mesh needs of a model material to draw it.
#pragma once

#include <cstdint>

namespace es {

struct MeshMaterial {
    uint32_t textureId = 0;  // OpenGL texture name drawn with this material
    uint8_t mode = 0;        // bit 7 turns on texture-coordinate generation
    float transparency = 1.0f;
    float ambient[3] = {0.0f, 0.0f, 0.0f};

    // Deletes the texture name (with the context current) and clears it; safe to call again.
    void release();
};

// Mode bit that asks for GL_TEXTURE_GEN_S and GL_TEXTURE_GEN_T while a group is drawn.
constexpr uint8_t kMaterialTextureGen = 0x80;

}  // namespace es
