// The monitors of an X screen through XRandR: the primary monitor's rectangle and the virtual
// screen (the root window). Without XRandR, or with no monitor marked primary, a single screen.
#pragma once

#include "shell/common/MonitorLayout.h"

#include <X11/Xlib.h>

namespace es {

MonitorLayout queryMonitorLayout(Display* display, int screen);

}  // namespace es
