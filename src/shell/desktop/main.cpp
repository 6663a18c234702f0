// emberspire: the show in a window, on the full screen, inside XScreenSaver or xsecurelock, the
// settings dialog, or the offscreen runner; on Wayland or X11.
#include "shell/linux/ProgramFolder.h"
#include "shell/linux/ShellLog.h"
#include "shell/linux/ShellOptions.h"
#include "shell/x11/X11Shell.h"
#ifdef EMBERSPIRE_WAYLAND
#include "shell/wayland/WaylandShell.h"
#endif

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The offscreen runner ("emberspire-headless") and the settings dialog ("emberspire-config") are
// programs of their own beside this one; they get the whole command line. Executed directly, never
// through a shell.
int runSibling(const char* name, char** argv) {
    std::string program = es::programFolder();
    if (program.empty()) {
        es::ShellLog::error("cannot find this program's folder: %s", std::strerror(errno));
        return 1;
    }
    program += '/';
    program += name;
    execv(program.c_str(), argv);
    es::ShellLog::error("cannot run %s: %s", program.c_str(), std::strerror(errno));
    return 1;
}

// The show on Wayland or X11. Drawing into another program's window or on a named X display is
// X11's alone.
int runShell(const es::ShellOptions& options) {
    const es::DisplaySystem system = options.displaySystem;
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const bool x11Only = options.mode == es::ShellMode::Embed || !options.display.empty();
    const bool named = waylandDisplay && *waylandDisplay;
    const bool tryWayland = system == es::DisplaySystem::Wayland ||
                            (system == es::DisplaySystem::Either && !x11Only && named);
    if (!tryWayland) return es::runX11Shell(options);
#ifdef EMBERSPIRE_WAYLAND
    const int status = es::runWaylandShell(options, system == es::DisplaySystem::Either);
    if (status != es::kNoWaylandCompositor) return status;
#else
    if (system == es::DisplaySystem::Wayland) {
        es::ShellLog::error("this build has no Wayland front end");
        return 1;
    }
#endif
    return es::runX11Shell(options);
}

}  // namespace

int main(int argc, char** argv) {
    es::ShellOptions options;
    std::string error;
    if (!options.parse(argc - 1, argv + 1, error)) {
        es::ShellLog::error("%s", error.c_str());
        return 2;
    }
    switch (options.mode) {
        case es::ShellMode::Headless: return runSibling("emberspire-headless", argv);
        case es::ShellMode::Configure: return runSibling("emberspire-config", argv);
        case es::ShellMode::Help:
            std::printf("%s%s%s%s", es::ShellOptions::usage(), es::SettingsOverrides::usage(),
                        es::RunOptions::usage(), es::ShellOptions::displayUsage());
            return 0;
        default: return runShell(options);
    }
}
