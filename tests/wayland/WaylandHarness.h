// What the Wayland tests share: a private headless compositor (sway, or weston for one without a
// layer shell) run as an unprivileged user, screenshots through grim, keys through wtype and
// pointer motion through the virtual pointer tool.
#pragma once

#include "desktop/DesktopHarness.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace es {
namespace wayland {

// True when sway, grim, wtype, swayidle and swaymsg are installed; else the missing one.
bool toolsPresent(std::string& missing);

struct Compositor {
    pid_t pid = -1;
    std::string runtime;  // its XDG_RUNTIME_DIR, owned by the user it runs as
    std::string socket;   // WAYLAND_DISPLAY

    // Headless sway with one 320x240 output at the origin, and the extra config lines.
    bool startSway(const std::string& extraConfig = "");
    // Headless weston with one output of that size: a compositor with no layer shell.
    bool startWeston(int width, int height);
    void stop();
    ~Compositor() { stop(); }

    // XDG_RUNTIME_DIR, WAYLAND_DISPLAY and, for sway, SWAYSOCK.
    std::vector<std::string> environment() const;
    // A command run in the compositor's environment; its standard output.
    std::string run(const std::string& command, int* status = nullptr) const;
    // The whole layout (or one output) through grim; kept as <shotFolder>/<name>.png too.
    bool screenshot(const std::string& name, desktop::Image& out,
                    const std::string& output = "") const;
};

// The virtual pointer tool.
std::string pointerTool();

}  // namespace wayland
}  // namespace es
