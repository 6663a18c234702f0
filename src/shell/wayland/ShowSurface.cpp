#include "shell/wayland/ShowSurface.h"

#include "shell/wayland/EglWindowContext.h"
#include "shell/wayland/ProtocolObject.h"
#include "shell/wayland/WaylandOutput.h"

#include <wayland-client.h>
#include <wayland-egl.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace es {

namespace {

// Takes a configured size; a new one (or the first) is marked for the loop.
void configure(ShowSurface& surface, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    if (width != surface.width || height != surface.height || !surface.configured)
        surface.resized = true;
    surface.width = width;
    surface.height = height;
    surface.configured = true;
}

// The listeners. Each is filled by name: later protocol versions add members whose events the
// versions bound here never send.

void onLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                      uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    configure(*static_cast<ShowSurface*>(data), static_cast<int32_t>(width),
              static_cast<int32_t>(height));
}

void onLayerClosed(void* data, zwlr_layer_surface_v1*) {
    static_cast<ShowSurface*>(data)->closed = true;
}

const zwlr_layer_surface_v1_listener layerListener = {onLayerConfigure, onLayerClosed};

void onXdgSurfaceConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial) {
    ShowSurface& surface = *static_cast<ShowSurface*>(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    // A size of 0 leaves the choice to us: the last size, else the fallback.
    int32_t width = surface.pendingWidth > 0 ? surface.pendingWidth : surface.width;
    int32_t height = surface.pendingHeight > 0 ? surface.pendingHeight : surface.height;
    if (width <= 0 || height <= 0) {
        width = surface.fallbackWidth;
        height = surface.fallbackHeight;
    }
    configure(surface, width, height);
}

const xdg_surface_listener xdgSurfaceListener = {onXdgSurfaceConfigure};

void onToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    ShowSurface& surface = *static_cast<ShowSurface*>(data);
    surface.pendingWidth = width;
    surface.pendingHeight = height;
}

void onToplevelClose(void* data, xdg_toplevel*) {
    static_cast<ShowSurface*>(data)->closeAsked = true;
}

xdg_toplevel_listener makeToplevelListener() {
    xdg_toplevel_listener listener = {};
    listener.configure = onToplevelConfigure;
    listener.close = onToplevelClose;
    return listener;
}

const xdg_toplevel_listener toplevelListener = makeToplevelListener();

void onFrameDone(void* data, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    static_cast<ShowSurface*>(data)->frameCallback = nullptr;
}

const wl_callback_listener frameListener = {onFrameDone};

void onSurfaceEnter(void* data, wl_surface*, wl_output* entered) {
    static_cast<ShowSurface*>(data)->entered = entered;
}

void onSurfaceLeave(void*, wl_surface*, wl_output*) {}

wl_surface_listener makeSurfaceListener() {
    wl_surface_listener listener = {};
    listener.enter = onSurfaceEnter;
    listener.leave = onSurfaceLeave;
    return listener;
}

const wl_surface_listener surfaceListener = makeSurfaceListener();

}  // namespace

void ShowSurface::create(const SurfaceRoles& roles, WaylandOutput* on, const char* title,
                         const char* appId) {
    output = on;
    surface = wl_compositor_create_surface(roles.compositor);
    // The window follows the scale of the output it was last shown on.
    if (!output) wl_surface_add_listener(surface, &surfaceListener, this);
    if (output && roles.layerShell) {
        layer = zwlr_layer_shell_v1_get_layer_surface(roles.layerShell, surface, output->output,
                                                      ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, appId);
        zwlr_layer_surface_v1_add_listener(layer, &layerListener, this);
        zwlr_layer_surface_v1_set_anchor(
            layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // -1: over panels and bars too, whatever space they keep for themselves.
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
        xdgSurface = xdg_wm_base_get_xdg_surface(roles.wmBase, surface);
        xdg_surface_add_listener(xdgSurface, &xdgSurfaceListener, this);
        toplevel = xdg_surface_get_toplevel(xdgSurface);
        xdg_toplevel_add_listener(toplevel, &toplevelListener, this);
        xdg_toplevel_set_title(toplevel, title);
        xdg_toplevel_set_app_id(toplevel, appId);
        if (output) {
            xdg_toplevel_set_fullscreen(toplevel, output->output);
        } else if (roles.decorations) {
            decoration =
                zxdg_decoration_manager_v1_get_toplevel_decoration(roles.decorations, toplevel);
            zxdg_toplevel_decoration_v1_set_mode(decoration,
                                                 ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        }
    }
    wl_surface_commit(surface);
}

bool ShowSurface::sizeBuffer(const EglWindowContext& egl, bool scalable) {
    if (scalable) wl_surface_set_buffer_scale(surface, scale);
    if (eglWindow) {
        wl_egl_window_resize(eglWindow, bufferWidth, bufferHeight, 0, 0);
        return true;
    }
    eglWindow = wl_egl_window_create(surface, bufferWidth, bufferHeight);
    if (eglWindow) eglSurface = egl.createSurface(eglWindow);
    return eglSurface != EGL_NO_SURFACE;
}

void ShowSurface::requestFrame() {
    frameCallback = wl_surface_frame(surface);
    wl_callback_add_listener(frameCallback, &frameListener, this);
}

void ShowSurface::destroy(const EglWindowContext& egl) {
    egl.destroySurface(eglSurface);
    destroyProtocolObject(eglWindow, wl_egl_window_destroy);
    destroyProtocolObject(frameCallback, wl_callback_destroy);
    destroyProtocolObject(decoration, zxdg_toplevel_decoration_v1_destroy);
    destroyProtocolObject(toplevel, xdg_toplevel_destroy);
    destroyProtocolObject(xdgSurface, xdg_surface_destroy);
    destroyProtocolObject(layer, zwlr_layer_surface_v1_destroy);
    destroyProtocolObject(surface, wl_surface_destroy);
}

}  // namespace es
