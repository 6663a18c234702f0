// The X11/GLX shell. Modes:
//   --window      an ordinary resizable window (the default); Escape, q or closing it ends it
//   --fullscreen  an override-redirect window over the whole screen, the show on the primary
//                 monitor or all of them; any key, button or pointer movement ends it
//   --root, --window-id ID, $XSCREENSAVER_WINDOW
//                 inside another program's window (XScreenSaver, xsecurelock), following its
//                 size; input never ends it, SIGTERM, SIGINT and SIGHUP do
// Supported: -display NAME, monitors by XRandR, frames paced by -delay, --max-fps or the swap
// interval, the drawable cut to the screen and the context's limit before it is made.
// Not supported: drawing into a window of another screen than the default one, and more than one
// show per process (XScreenSaver starts one per monitor). A Wayland session is served by the
// Wayland front end (shell/wayland), or here through XWayland with --x11.
// Built from the host window (X11Host), the OpenGL window (GlxWindow), the X error trap and the
// show runner every front end shares.
#pragma once

#include "shell/linux/ShellOptions.h"

namespace es {

// Runs the show in the mode options name (Window, FullScreen or Embed) until it ends. Returns the
// process exit code.
int runX11Shell(const ShellOptions& options);

}  // namespace es
