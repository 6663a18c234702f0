// The command line of the Linux program: which mode, which display system, which window, the frame
// pacing, the XScreenSaver common options (with one or two dashes) and the settings overrides.
#pragma once

#include "shell/common/SettingsOverrides.h"
#include "shell/linux/RunOptions.h"

#include <cstdint>
#include <string>

namespace es {

enum class ShellMode {
    Window,      // an ordinary resizable window (the default)
    FullScreen,  // the whole virtual screen, ends on input
    Embed,       // inside a given window: -window-id, -root, or $XSCREENSAVER_WINDOW
    Configure,   // the settings dialog
    Headless,    // the offscreen runner
    Help,
};

enum class DisplaySystem {
    Either,  // Wayland when $WAYLAND_DISPLAY names a compositor, X11 otherwise
    X11,
    Wayland,
};

struct ShellOptions {
    ShellMode mode = ShellMode::Window;
    DisplaySystem displaySystem = DisplaySystem::Either;  // --x11, --wayland: the last one wins
    bool modeGiven = false;
    bool root = false;         // -root: $XSCREENSAVER_WINDOW, else the virtual root or the root
    bool hasWindowId = false;  // -window-id wins over -root
    unsigned long windowId = 0;
    bool showFps = false;
    bool hasDelay = false;
    int64_t delayMicroseconds = 0;  // from one frame's start to the next
    bool hasMaxFps = false;
    double maxFps = 0.0;
    bool hasGeometry = false;  // -geometry WxH+X+Y, window mode
    std::string geometry;
    std::string display;   // -display NAME, else $DISPLAY
    bool verbose = false;  // report the window, the GL set-up and each teardown step
    SettingsOverrides overrides;
    RunOptions run;

    // Starts after the program name. False, with error set, on an unknown option or a bad value.
    // A bare "--headless" anywhere selects the headless runner, whose options are its own.
    bool parse(int argc, const char* const* argv, std::string& error);

    // The pause between frame starts in seconds, 0 for back to back: -delay, else --max-fps, else
    // the 33 ms timer; a hardware renderer whose frames the display paces (swap control, frame
    // callbacks) follows the display's refresh instead, but not past 60 frames a second.
    double framePeriod(bool displayPaces, bool softwareRenderer) const;

    static const char* usage();
    // The display-system options, printed after the settings overrides.
    static const char* displayUsage();
};

// A window id as XScreenSaver and xsecurelock give it: decimal, or hexadecimal after 0x.
bool parseWindowId(const char* text, unsigned long& id);

}  // namespace es
