#include "support/GlTexture.h"

#include <cstddef>

#include "base/gl.h"

namespace es::test {

std::vector<unsigned char> readTexture(uint32_t id, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (!glIsTexture(id)) {
        return {};
    }
    glBindTexture(GL_TEXTURE_2D, id);
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    width = w;
    height = h;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

int32_t textureParameter(uint32_t id, uint32_t parameter) {
    glBindTexture(GL_TEXTURE_2D, id);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

int32_t levelWidth(uint32_t id, int32_t level) {
    glBindTexture(GL_TEXTURE_2D, id);
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    return w;
}

}  // namespace es::test
