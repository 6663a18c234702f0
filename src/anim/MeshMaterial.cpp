#include "anim/MeshMaterial.h"

#include "base/gl.h"

namespace es {

void MeshMaterial::release() {
    if (textureId != 0) glDeleteTextures(1, &textureId);
    textureId = 0;
}

}  // namespace es
