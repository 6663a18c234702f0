#include "shell/wayland/WaylandOutput.h"

#include <wayland-client.h>

#include "shell/wayland/ProtocolObject.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <algorithm>

namespace es {

namespace {

constexpr uint32_t kOutputVersion = 3;
constexpr uint32_t kXdgOutputVersion = 3;

WaylandOutput& outputOf(void* data) { return *static_cast<WaylandOutput*>(data); }

void described(WaylandOutput& output) {
    if (!output.hasLogical) {
        output.rect.width = output.modeWidth / output.scale;
        output.rect.height = output.modeHeight / output.scale;
    }
    if (output.changed) output.changed(output.owner, output);
}

void onGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t) {
    WaylandOutput& output = outputOf(data);
    if (output.hasLogical) return;
    output.rect.x = x;
    output.rect.y = y;
}

void onMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    WaylandOutput& output = outputOf(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output.modeWidth = width;
    output.modeHeight = height;
}

void onDone(void* data, wl_output*) {
    WaylandOutput& output = outputOf(data);
    output.done = true;
    described(output);
}

void onScale(void* data, wl_output*, int32_t factor) {
    outputOf(data).scale = factor > 0 ? factor : 1;
}

// Filled by name: later versions add members whose events kOutputVersion never sends.
wl_output_listener makeOutputListener() {
    wl_output_listener listener = {};
    listener.geometry = onGeometry;
    listener.mode = onMode;
    listener.done = onDone;
    listener.scale = onScale;
    return listener;
}

const wl_output_listener outputListener = makeOutputListener();

void onLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    WaylandOutput& output = outputOf(data);
    output.hasLogical = true;
    output.rect.x = x;
    output.rect.y = y;
}

void onLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    WaylandOutput& output = outputOf(data);
    output.hasLogical = true;
    output.rect.width = width;
    output.rect.height = height;
}

// Before version 3 the logical place completes with its own done event.
void onXdgDone(void* data, zxdg_output_v1*) {
    WaylandOutput& output = outputOf(data);
    if (output.done) described(output);
}

void onXdgName(void*, zxdg_output_v1*, const char*) {}
void onXdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener xdgOutputListener = {onLogicalPosition, onLogicalSize, onXdgDone,
                                                   onXdgName, onXdgDescription};

}  // namespace

void WaylandOutput::bind(wl_registry* registry, uint32_t globalName, uint32_t version) {
    name = globalName;
    output = static_cast<wl_output*>(wl_registry_bind(registry, globalName, &wl_output_interface,
                                                      std::min(version, kOutputVersion)));
    wl_output_add_listener(output, &outputListener, this);
}

void WaylandOutput::watch(zxdg_output_manager_v1* manager) {
    if (!manager || xdgOutput) return;
    xdgOutput = zxdg_output_manager_v1_get_xdg_output(manager, output);
    zxdg_output_v1_add_listener(xdgOutput, &xdgOutputListener, this);
}

void WaylandOutput::release() {
    destroyProtocolObject(xdgOutput, zxdg_output_v1_destroy);
    if (output && wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else if (output)
        wl_output_destroy(output);
    output = nullptr;
}

}  // namespace es
