// The native Wayland front end: the show in an xdg_toplevel window, or full screen on every
// output through layer-shell surfaces (an xdg_toplevel made full screen on each output where the
// compositor has no layer shell), paced by frame callbacks.
#pragma once

#include "shell/x11/ShellOptions.h"

namespace es {

// Returned by runWaylandShell when no compositor answered and the caller may try X11 instead.
constexpr int kNoWaylandCompositor = -1;

// Runs the show in the mode options name (Window or FullScreen) until it ends. Returns the process
// exit code, or kNoWaylandCompositor when fallBack is set and no compositor could be reached.
int runWaylandShell(const ShellOptions& options, bool fallBack);

}  // namespace es
