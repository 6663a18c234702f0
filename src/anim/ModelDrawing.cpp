// Immediate-mode drawing of an MS3D model, used while the city compiles its display lists.
#include <algorithm>

#include "anim/TextureGen.h"
#include "assets/Ms3dModel.h"
#include "assets/TextureEntry.h"
#include "base/gl.h"

namespace es {
namespace {

// A texture list is indexed by material and holds an entry for each (its owner checks the pack's
// texture count), so a usable material index also indexes the list.
bool usableMaterial(const Ms3dModel& model, int8_t index) {
    return index >= 0 && index < model.numMaterials;
}

// Triangles first..end-1 of the group.
void emitTriangles(const Ms3dModel& model, const Ms3dGroup& group, uint32_t first, uint32_t end) {
    glBegin(GL_TRIANGLES);
    for (uint32_t i = first; i < end; ++i) {
        const Ms3dTriangle& triangle = model.triangles[group.triangleIndices[i]];
        for (int k = 0; k < 3; ++k) {
            glNormal3fv(triangle.vertexNormals[k]);
            glTexCoord2f(triangle.s[k], 1.0f - triangle.t[k]);
            glVertex3fv(model.vertices[triangle.vertexIndices[k]].position);
        }
    }
    glEnd();
}

}  // namespace

void Ms3dModel::drawGroup(int32_t group, uint32_t first, uint32_t count) const {
    if (group < 0 || group >= numGroups) return;
    const uint32_t n = groups[group].numTriangles;
    if (first > n) first = n;
    emitTriangles(*this, groups[group], first, first + std::min(count, n - first));
}

void Ms3dModel::drawTextured(const TextureEntry* textures) const {
    if (!textures) {
        drawUntextured();
        return;
    }
    for (uint32_t g = 0; g < numGroups; ++g) {
        const Ms3dGroup& group = groups[g];
        if (usableMaterial(*this, group.materialIndex)) {
            glBindTexture(GL_TEXTURE_2D, textures[group.materialIndex].textureId);
        }
        emitTriangles(*this, group, 0, group.numTriangles);
    }
}

void Ms3dModel::drawUntextured() const {
    for (uint32_t g = 0; g < numGroups; ++g) {
        const Ms3dGroup& group = groups[g];
        const bool textureGen = usableMaterial(*this, group.materialIndex) &&
                                wantsTextureGen(materials[group.materialIndex].mode);
        if (textureGen) setTextureGen(true);
        emitTriangles(*this, group, 0, group.numTriangles);
        if (textureGen) setTextureGen(false);
    }
}

}  // namespace es
