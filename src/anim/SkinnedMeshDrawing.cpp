#include "anim/SkinnedMesh.h"
#include "anim/TextureGen.h"
#include "base/gl.h"

namespace es {

void SkinnedMesh::drawGroup(int32_t group) const {
    if (group < 0 || group >= numGroups) return;
    const MeshGroup& g = groups[group];
    const MeshMaterial* m = materials && g.material >= 0 && g.material < numMaterials
                                ? &materials[g.material]
                                : nullptr;
    const bool textureGen = m && wantsTextureGen(m->mode);
    if (textureGen) setTextureGen(true);
    if (m) glBindTexture(GL_TEXTURE_2D, m->textureId);
    glDrawElements(GL_TRIANGLES, 3 * g.numTriangles, GL_UNSIGNED_SHORT, indices + g.firstIndex);
    if (textureGen) setTextureGen(false);
}

}  // namespace es
