#include "shell/linux/RendererKind.h"

#include <cstring>

#include "base/gl.h"

namespace es {

RendererKind rendererKind(const char* glRenderer) {
    if (!glRenderer) return RendererKind::Hardware;
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer",
                                            "SWR",      "lavapipe", "Microsoft Basic Render"};
    for (const char* name : kSoftware)
        if (std::strstr(glRenderer, name)) return RendererKind::Software;
    return RendererKind::Hardware;
}

RendererKind currentRendererKind() {
    return rendererKind(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

}  // namespace es
