// The window the show stands in: a window of our own (window mode, or the override-redirect full
// screen with its blank cursor and input grab), or another program's window to embed into
// (-window-id, $XSCREENSAVER_WINDOW, or the virtual root).
#pragma once

#include <X11/Xlib.h>

#include "shell/common/MonitorLayout.h"
#include "shell/linux/ShellLog.h"
#include "shell/linux/ShellOptions.h"

namespace es {

struct X11Host {
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    bool owned = false;    // created here, so destroyed here
    bool gone = false;     // destroyed under us (the embedding program went away)
    bool preview = false;  // the OpenGL window fills the host, whatever the monitors
    Cursor blankCursor = 0;
    Atom wmDelete = 0;
    bool grabbedKeyboard = false;
    bool grabbedPointer = false;
    int randrEventBase = -1;  // -1 without XRandR
    bool pointerKnown = false;
    int pointerX = 0;
    int pointerY = 0;

    // Opens the display of options (else $DISPLAY) and routes its errors to the trap. False, with
    // a line on stderr, when there is none.
    bool openDisplay(const ShellOptions& options);
    // Makes or finds the host window of options' mode. False, with the reason shown, when none.
    bool choose(const ShellOptions& options, const ShellLog& log);
    // The OpenGL window's rectangle inside the host, in the host's coordinates.
    ScreenRect glRect(bool allMonitors);
    // The full-screen host follows the screen after the monitors changed.
    void coverScreen();
    // Asks the server whether the host still exists, setting gone when not; true when gone.
    bool vanished();
    // Ungrabs and destroys what choose made; safe to call twice, and after the host is gone.
    void release();
    void closeDisplay();

private:
    bool createWindow(int x, int y, int width, int height, bool fullScreen, bool placed);
    void grabInput();
};

}  // namespace es
