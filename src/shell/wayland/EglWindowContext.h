// One desktop OpenGL context on the compositor's EGL display, shared by every surface the show
// draws into, and the window surfaces made on wl_egl_window.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

struct wl_display;
struct wl_egl_window;

namespace es {

struct EglWindowContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;

    // False, with the reason on stderr, when EGL offers no desktop OpenGL on this compositor.
    bool create(wl_display* compositor, bool verbose);
    // EGL_NO_SURFACE on failure.
    EGLSurface createSurface(wl_egl_window* window) const;
    void destroySurface(EGLSurface& surface) const;
    // Makes the context current on surface; the swap never waits, since frame callbacks pace.
    bool makeCurrent(EGLSurface surface) const;
    bool swap(EGLSurface surface) const;
    // Safe to call twice.
    void release();
};

}  // namespace es
