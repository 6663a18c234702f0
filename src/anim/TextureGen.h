// Texture-coordinate generation around one group's draw, for materials whose mode asks for it.
#pragma once

#include <cstdint>

#include "anim/MeshMaterial.h"
#include "base/gl.h"

namespace es {

inline bool wantsTextureGen(uint8_t mode) { return (mode & kMaterialTextureGen) != 0; }

inline void setTextureGen(bool enabled) {
    if (enabled) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

}  // namespace es
