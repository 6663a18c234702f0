#include "shell/wayland/EglWindowContext.h"

#include "shell/linux/ShellLog.h"

#include <wayland-egl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace es {

namespace {

constexpr int kWantedDepth = 24;

}  // namespace

int chooseEglConfig(const EglConfigInfo* configs, int count) {
    int best = -1;
    for (int i = 0; i < count; ++i) {
        const EglConfigInfo& c = configs[i];
        if (c.red != 8 || c.green != 8 || c.blue != 8 || c.alpha != 0 || c.depth < 16) continue;
        if (best < 0 ||
            std::abs(c.depth - kWantedDepth) < std::abs(configs[best].depth - kWantedDepth))
            best = i;
    }
    return best;
}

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
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             16,
                             EGL_NONE};
    EGLint count = 0;
    eglChooseConfig(display, wanted, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0) eglChooseConfig(display, wanted, configs.data(), count, &count);
    std::vector<EglConfigInfo> infos(configs.size());
    for (size_t i = 0; i < configs.size(); ++i) {
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &infos[i].red);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &infos[i].green);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &infos[i].blue);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &infos[i].alpha);
        eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &infos[i].depth);
    }
    const int chosen = chooseEglConfig(infos.data(), static_cast<int>(infos.size()));
    if (chosen < 0) {
        ShellLog::error("EGL has no 8-bit colour config with a depth buffer");
        return false;
    }
    config = configs[static_cast<size_t>(chosen)];
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        ShellLog::error("EGL cannot create an OpenGL context (0x%x)", eglGetError());
        return false;
    }
    const ShellLog log{verbose};
    log.say("EGL %d.%d, config %d of %d (depth %d)", major, minor, chosen, count,
            infos[static_cast<size_t>(chosen)].depth);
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
