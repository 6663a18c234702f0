// The OpenGL child window inside the host: its GLX config (chosen by the score of
// GlxConfigChoice), its colormap, drawable and context, and the swap control that paces frames.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "shell/common/MonitorLayout.h"
#include "shell/linux/ShellLog.h"

namespace es {

struct GlxWindow {
    Display* display = nullptr;
    Window window = 0;
    GLXWindow drawable = 0;
    GLXContext context = nullptr;
    Colormap colormap = 0;

    // Creates the window at rect inside host and makes its context current. override: nothing may
    // manage or decorate it (embedding); lowered: below the host's other children (the root).
    // False after one of the "Sorry dude." boxes; what was made stays for release.
    bool create(Display* display, int screen, Window host, const ScreenRect& rect, bool override,
                bool lowered, const ShellLog& log);
    // Asks for one frame a swap; true when the server agreed, so the swaps pace the frames.
    bool enableSwapControl(int screen);
    void resize(int width, int height);
    void present();
    // Releases the context and destroys the window, unless the host took it with it; safe to
    // call twice.
    void release(bool hostGone, const ShellLog& log);
};

}  // namespace es
