#include "shell/wayland/EglWindowContext.h"

#include "shell/linux/EglConfigChoice.h"
#include "shell/linux/ShellLog.h"

#include <wayland-egl.h>

namespace es {

bool EglWindowContext::create(wl_display* compositor, bool verbose) {
    display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, compositor, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        ShellLog::error("EGL cannot draw on this Wayland compositor");
        display = EGL_NO_DISPLAY;
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        ShellLog::error("EGL offers no desktop OpenGL here");
        return false;
    }
    if (!chooseEglConfig(display, EGL_WINDOW_BIT, EglConfigWish{0, 16}, config)) {
        ShellLog::error("EGL has no 8-bit colour config with a depth buffer");
        return false;
    }
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        ShellLog::error("EGL cannot create an OpenGL context (0x%x)", eglGetError());
        return false;
    }
    EGLint depth = 0;
    eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &depth);
    const ShellLog log{verbose};
    log.say("EGL %d.%d, a config with a %d-bit depth buffer", major, minor, depth);
    return true;
}

EGLSurface EglWindowContext::createSurface(wl_egl_window* window) const {
    return eglCreatePlatformWindowSurface(display, config, window, nullptr);
}

void EglWindowContext::destroySurface(EGLSurface& surface) const {
    if (surface == EGL_NO_SURFACE) return;
    if (eglGetCurrentSurface(EGL_DRAW) == surface)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    eglDestroySurface(display, surface);
    surface = EGL_NO_SURFACE;
}

bool EglWindowContext::makeCurrent(EGLSurface surface) const {
    if (eglGetCurrentSurface(EGL_DRAW) == surface && eglGetCurrentContext() == context) return true;
    if (!eglMakeCurrent(display, surface, surface, context)) return false;
    if (surface != EGL_NO_SURFACE) eglSwapInterval(display, 0);
    return true;
}

bool EglWindowContext::swap(EGLSurface surface) const { return eglSwapBuffers(display, surface); }

void EglWindowContext::release() {
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    context = EGL_NO_CONTEXT;
    eglTerminate(display);
    display = EGL_NO_DISPLAY;
}

}  // namespace es
