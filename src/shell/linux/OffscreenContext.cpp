#include "shell/linux/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "base/gl.h"
#include "shell/linux/EglConfigChoice.h"

namespace es {

namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + length, name)) {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}

bool isSoftwareDevice(EGLDeviceEXT device) {
    auto queryDeviceString = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
        eglGetProcAddress("eglQueryDeviceStringEXT"));
    return queryDeviceString &&
           hasExtension(queryDeviceString(device, EGL_EXTENSIONS), "EGL_MESA_device_software");
}

// The surfaceless platform draws on the first GPU it finds; only Mesa's software renderer gives
// the same pixels on every machine (the title picture is shipped data), so a GPU's is refused.
bool drawsInSoftware(EGLDisplay display) {
    auto queryDisplayAttrib = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(
        eglGetProcAddress("eglQueryDisplayAttribEXT"));
    EGLAttrib device = 0;
    return queryDisplayAttrib && queryDisplayAttrib(display, EGL_DEVICE_EXT, &device) &&
           isSoftwareDevice(reinterpret_cast<EGLDeviceEXT>(device));
}

EGLDisplay initialized(EGLDisplay display) {
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

EGLDisplay surfacelessDisplay(const char* clientExtensions) {
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    const EGLDisplay display = initialized(
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
    if (display == EGL_NO_DISPLAY || drawsInSoftware(display)) return display;
    eglTerminate(display);
    return EGL_NO_DISPLAY;
}

EGLDisplay softwareDeviceDisplay(const char* clientExtensions) {
    if (!hasExtension(clientExtensions, "EGL_EXT_platform_device")) return EGL_NO_DISPLAY;
    auto queryDevices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!queryDevices || !queryDevices(16, devices, &count)) return EGL_NO_DISPLAY;
    for (EGLint i = 0; i < count; ++i) {
        if (isSoftwareDevice(devices[i]))
            return initialized(eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr));
    }
    return EGL_NO_DISPLAY;
}

EGLDisplay openDisplay() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const EGLDisplay display = surfacelessDisplay(client);
    return display != EGL_NO_DISPLAY ? display : softwareDeviceDisplay(client);
}

// One display for every offscreen context of the process, never terminated: eglTerminate would end
// the other contexts made on it and unload Mesa's driver, whose libraries would leave their
// allocations behind as leaks.
EGLDisplay sharedDisplay() {
    static const EGLDisplay display = openDisplay();
    return display;
}

void fail(const char* what) {
    std::fprintf(stderr, "OffscreenContext: %s (EGL error 0x%04x)\n", what,
                 static_cast<unsigned>(eglGetError()));
}

}  // namespace

bool OffscreenContext::create(int32_t w, int32_t h) {
    release();
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "OffscreenContext: invalid size %dx%d\n", w, h);
        return false;
    }
    display = sharedDisplay();
    if (!display) {
        fail("no EGL display with Mesa's software renderer");
        return false;
    }
    EGLConfig config = nullptr;
    // Alpha too: the shots and the trace's pixels are read back as RGBA.
    if (!chooseEglConfig(display, EGL_PBUFFER_BIT, EglConfigWish{8, 24}, config)) {
        fail("no 8-bit RGBA config with a 24-bit depth buffer");
        release();
        return false;
    }
    if (eglBindAPI(EGL_OPENGL_API))
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (!context) {
        fail("could not create an OpenGL context");
        release();
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    if (!surface) {
        fail("could not create the pbuffer");
        release();
        return false;
    }
    width = w;
    height = h;
    if (!makeCurrent()) {
        release();
        return false;
    }
    return true;
}

bool OffscreenContext::makeCurrent() {
    if (!context) return false;
    if (eglMakeCurrent(display, surface, surface, context)) return true;
    fail("could not make the context current");
    return false;
}

void OffscreenContext::readPixels(unsigned char* rgba) const {
    if (!context) return;
    if (eglGetCurrentContext() != context) eglMakeCurrent(display, surface, surface, context);
    glFinish();
    // Rows of four-byte pixels need no padding at any pack alignment of 1 to 4.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void OffscreenContext::release() {
    if (!display) return;
    if (eglGetCurrentContext() == context) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface) eglDestroySurface(display, surface);
    if (context) eglDestroyContext(display, context);
    display = nullptr;
    surface = nullptr;
    context = nullptr;
    width = 0;
    height = 0;
}

}  // namespace es
