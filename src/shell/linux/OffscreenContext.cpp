#include "shell/linux/OffscreenContext.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <cstring>
#include <new>

// Mesa keeps a few small allocations of every context it has made current until the process
// ends; under LeakSanitizer they are the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace es {

bool OffscreenContext::create(int32_t w, int32_t h) {
    release();
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "OffscreenContext: invalid size %dx%d\n", w, h);
        return false;
    }
    context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!context) {
        std::fprintf(stderr, "OffscreenContext: OSMesa could not create a context\n");
        return false;
    }
    buffer = new (std::nothrow) unsigned char[static_cast<size_t>(w) * static_cast<size_t>(h) * 4];
    if (!buffer) {
        release();
        return false;
    }
    width = w;
    height = h;
    if (!makeCurrent()) {
        release();
        return false;
    }
    // With the dispatching libGL or libOpenGL ahead of OSMesa in a program's symbol lookup, every
    // OpenGL call would silently go nowhere; refuse instead of drawing nothing.
    if (!glGetString(GL_VERSION)) {
        std::fprintf(stderr, "OffscreenContext: OpenGL calls do not reach OSMesa (link order)\n");
        release();
        return false;
    }
    return true;
}

bool OffscreenContext::makeCurrent() {
    if (!context || !buffer) {
        return false;
    }
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(context), buffer, GL_UNSIGNED_BYTE, width,
                           height)) {
        std::fprintf(stderr, "OffscreenContext: could not make the context current\n");
        return false;
    }
    // Rows bottom first, as glReadPixels and the rest of OpenGL count them.
    OSMesaPixelStore(OSMESA_Y_UP, 1);
    return true;
}

void OffscreenContext::readPixels(unsigned char* rgba) const {
    if (!context) {
        return;
    }
    glFinish();
    std::memcpy(rgba, buffer, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

void OffscreenContext::release() {
    if (context) {
        if (OSMesaGetCurrentContext() == context) {
            OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        }
        OSMesaDestroyContext(static_cast<OSMesaContext>(context));
        context = nullptr;
    }
    delete[] buffer;
    buffer = nullptr;
    width = 0;
    height = 0;
}

}  // namespace es
