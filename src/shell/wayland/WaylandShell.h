// The native Wayland front end. Modes:
//   --window      an xdg_toplevel window (server-side decorations where offered), sized by
//                 --geometry WxH or the compositor; Escape, q or closing it ends it
//   --fullscreen  a layer-shell overlay surface on every output (a full-screen xdg_toplevel on each
//                 where the compositor has no layer shell), the show on the primary output or
//                 spanning all; any key, button or pointer movement ends it
// Supported: outputs coming and going, each output's integer scale, frames paced by frame
// callbacks and -delay or --max-fps; SIGTERM, SIGINT and SIGHUP end it.
// Not supported: drawing into another program's window (--root, --window-id, $XSCREENSAVER_WINDOW)
// and -display, which are X11's; placing the window; fractional scales (drawn at the next whole
// scale by the compositor).
#pragma once

#include "shell/linux/ShellOptions.h"

namespace es {

// Returned by runWaylandShell when no compositor answered and the caller may try X11 instead.
constexpr int kNoWaylandCompositor = -1;

// Runs the show in the mode options name (Window or FullScreen) until it ends. Returns the process
// exit code, or kNoWaylandCompositor when fallBack is set and no compositor could be reached.
int runWaylandShell(const ShellOptions& options, bool fallBack);

}  // namespace es
