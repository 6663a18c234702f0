// One output of the compositor: its place and size in the layout (from xdg-output where offered,
// else from the core geometry and mode), its scale, and the full screen's surface on it.
#pragma once

#include "shell/common/MonitorLayout.h"

#include <cstdint>

struct wl_output;
struct wl_registry;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace es {

struct ShowSurface;

struct WaylandOutput {
    uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    ScreenRect rect;  // in the layout, in surface coordinates
    bool hasLogical = false;
    int32_t modeWidth = 0;
    int32_t modeHeight = 0;
    int32_t scale = 1;
    bool done = false;               // its first description is complete
    ShowSurface* surface = nullptr;  // the full screen's surface on it, owned by the shell

    // Called whenever a description of the output completes.
    void (*changed)(void* owner, WaylandOutput& output) = nullptr;
    void* owner = nullptr;

    void bind(wl_registry* registry, uint32_t globalName, uint32_t version);
    // Asks for the logical place; nothing without a manager or when asked already.
    void watch(zxdg_output_manager_v1* manager);
    // Safe to call twice.
    void release();
};

}  // namespace es
