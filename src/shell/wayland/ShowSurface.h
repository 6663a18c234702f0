// One surface the show draws into: the window (an xdg_toplevel), or the full screen of one output
// (a layer-shell overlay, else a full-screen xdg_toplevel). It owns its role, its listeners, its
// EGL window and its size. Its listeners only acknowledge and mark what changed; the shell's loop
// acts on the marks (settle) before it draws.
#pragma once

#include <EGL/egl.h>

#include <cstdint>

#include "shell/common/MonitorLayout.h"
#include "shell/linux/FpsPicture.h"

struct wl_callback;
struct wl_compositor;
struct wl_egl_window;
struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;

namespace es {

struct EglWindowContext;
struct WaylandOutput;

// The compositor's globals a surface's role is made from.
struct SurfaceRoles {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;          // null: full-screen toplevels instead
    zxdg_decoration_manager_v1* decorations = nullptr;  // null: the compositor decorates or not
};

struct ShowSurface {
    WaylandOutput* output = nullptr;  // null for the window
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    wl_egl_window* eglWindow = nullptr;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    wl_callback* frameCallback = nullptr;
    int32_t width = 0;  // as configured, in surface coordinates
    int32_t height = 0;
    int32_t fallbackWidth = 0;  // the window's when the compositor leaves the size to us
    int32_t fallbackHeight = 0;
    int32_t scale = 1;        // buffer pixels per surface coordinate: its output's scale
    int32_t bufferWidth = 0;  // the size times the scale, within the drawable limit
    int32_t bufferHeight = 0;
    int32_t windowScale = 1;   // the window's: that of the output it last entered
    int32_t pendingWidth = 0;  // from the toplevel, applied with its surface's configure
    int32_t pendingHeight = 0;
    bool configured = false;
    bool needsBlack = false;  // has no part of the show: black, drawn once per layout
    ScreenRect part;          // of the show's view
    FpsPicture fps;           // --fps: the frames this surface shows, in its own corner

    // The marks the listeners leave for the loop.
    bool resized = false;          // configured to a new size: the buffer follows
    bool closed = false;           // the compositor took the layer surface away
    bool closeAsked = false;       // the window's close button
    wl_output* entered = nullptr;  // the output the window was last shown on, not yet looked at

    // Makes the surface and its role, on output for the full screen, and commits it so that the
    // compositor configures it.
    void create(const SurfaceRoles& roles, WaylandOutput* on, const char* title, const char* appId);
    // The EGL window at the buffer's size, made on first use; the scale takes effect with the next
    // frame's commit. False when EGL cannot draw on it.
    bool sizeBuffer(const EglWindowContext& egl, bool scalable);
    // Safe to call twice.
    void destroy(const EglWindowContext& egl);

    bool drawsShow() const { return part.width > 0 && part.height > 0; }
    bool ready() const { return configured && eglSurface != EGL_NO_SURFACE && !frameCallback; }
    // Asks for a frame callback with the next commit; ready() again once it is done.
    void requestFrame();
};

}  // namespace es
