// The X11/GLX shell: a window, the full screen, or drawing inside another program's window
// (XScreenSaver, xsecurelock), with the OpenGL child window, the frame loop and the teardown.
#pragma once

#include "shell/x11/ShellOptions.h"

namespace es {

// Runs the show in the mode options name (Window, FullScreen or Embed) until it ends. Returns the
// process exit code.
int runX11Shell(const ShellOptions& options);

}  // namespace es
