// emberspire: the show in a window, on the full screen, inside XScreenSaver or xsecurelock, the
// settings dialog, or the offscreen runner.
#include "shell/x11/ShellOptions.h"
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
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "emberspire: cannot find this program's folder: %s\n",
                     std::strerror(errno));
        return 1;
    }
    self[length] = '\0';
    std::string program(self);
    program.erase(program.rfind('/') + 1);
    program += name;
    execv(program.c_str(), argv);
    std::fprintf(stderr, "emberspire: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

enum class DisplaySystem { Either, X11, Wayland };

constexpr const char* kDisplayUsage =
    "Display system (else Wayland when $WAYLAND_DISPLAY names a compositor, X11 otherwise):\n"
    "  --x11                  draw on the X display\n"
    "  --wayland              draw on the Wayland compositor\n";

// Takes --x11 and --wayland (with one or two dashes) out of the command line; the last one wins.
DisplaySystem takeDisplaySystem(int& argc, char** argv) {
    DisplaySystem system = DisplaySystem::Either;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i] + (argv[i][0] == '-' ? (argv[i][1] == '-' ? 2 : 1) : 0);
        if (argv[i][0] == '-' && std::strcmp(name, "x11") == 0) {
            system = DisplaySystem::X11;
        } else if (argv[i][0] == '-' && std::strcmp(name, "wayland") == 0) {
            system = DisplaySystem::Wayland;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    return system;
}

// The show on Wayland or X11. Drawing into another program's window or on a named X display is
// X11's alone.
int runShell(const es::ShellOptions& options, DisplaySystem system) {
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const bool x11Only = options.mode == es::ShellMode::Embed || !options.display.empty();
    const bool named = waylandDisplay && *waylandDisplay;
    const bool tryWayland =
        system == DisplaySystem::Wayland || (system == DisplaySystem::Either && !x11Only && named);
    if (!tryWayland) return es::runX11Shell(options);
#ifdef EMBERSPIRE_WAYLAND
    const int status = es::runWaylandShell(options, system == DisplaySystem::Either);
    if (status != es::kNoWaylandCompositor) return status;
#else
    if (system == DisplaySystem::Wayland) {
        std::fprintf(stderr, "emberspire: this build has no Wayland front end\n");
        return 1;
    }
#endif
    return es::runX11Shell(options);
}

}  // namespace

int main(int argc, char** argv) {
    const DisplaySystem system = takeDisplaySystem(argc, argv);
    es::ShellOptions options;
    std::string error;
    if (!options.parse(argc - 1, argv + 1, error)) {
        std::fprintf(stderr, "emberspire: %s\n", error.c_str());
        return 2;
    }
    switch (options.mode) {
        case es::ShellMode::Headless: return runSibling("emberspire-headless", argv);
        case es::ShellMode::Configure: return runSibling("emberspire-config", argv);
        case es::ShellMode::Help:
            std::printf("%s%s%s", es::ShellOptions::usage(), es::SettingsOverrides::usage(),
                        kDisplayUsage);
            return 0;
        default: return runShell(options, system);
    }
}
