#include "desktop/LockScreen.h"

#include <signal.h>

#include <cstdlib>
#include <sstream>

namespace es {
namespace desktop {

namespace {

// The id of pid's first child whose command name starts with prefix; 0 if none.
pid_t childNamed(pid_t pid, const std::string& prefix) {
    std::istringstream children(
        run("ps -o pid=,comm= --ppid " + std::to_string(pid) + " 2>/dev/null"));
    pid_t child = 0;
    std::string name;
    while (children >> child >> name)
        if (name.rfind(prefix, 0) == 0) return child;
    return 0;
}

// The prompt is drawn on this colour, which the show never has.
constexpr int kPromptRgb[3] = {255, 0, 255};
constexpr int kTolerance = 16;

}  // namespace

std::string toolPath(const std::string& tool) {
    std::string path = run("command -v '" + tool + "' 2>/dev/null");
    while (!path.empty() && path.back() == '\n') path.pop_back();
    return path;
}

LockScreenRun runLockScreen(const Xvfb& server, const std::string& saver,
                            const std::string& configHome, const std::string& shotName) {
    LockScreenRun out;
    Child lock;
    if (!lock.start({toolPath("xsecurelock")}, server.display,
                    {"XSECURELOCK_SAVER=" + saver, "XSECURELOCK_AUTH_BACKGROUND_COLOR=#ff00ff",
                     "XDG_CONFIG_HOME=" + configHome}))
        return out;
    const Window root = DefaultRootWindow(server.connection);
    const auto [r, g, b] = kPromptRgb;

    Image shown;
    for (int attempt = 0; attempt < 40 && !out.drawn; ++attempt) {
        sleepSeconds(0.25);
        out.drawn = screenshot(server, root, shotName + "-saver", shown) &&
                    shown.distinctColours() > 200 && shown.shareNear(r, g, b, kTolerance) < 0.001;
    }
    // xsecurelock runs the saver below its multiplexer, one per monitor.
    const pid_t multiplexer = childNamed(lock.pid, "saver_multiplex");
    const pid_t saverPid = multiplexer ? childNamed(multiplexer, "saver_") : 0;

    if (out.drawn) {
        run("DISPLAY=" + server.display + " xdotool key --delay 0 space");
        Image prompted;
        for (int attempt = 0; attempt < 40 && !out.prompted; ++attempt) {
            sleepSeconds(0.25);
            out.prompted = screenshot(server, root, shotName + "-prompt", prompted) &&
                           prompted.shareNear(r, g, b, kTolerance) > 0.05 &&
                           prompted.distinctColours() > 200 &&
                           childNamed(lock.pid, "auth_x11") != 0;
        }
    }

    lock.signal(SIGTERM);
    lock.wait(10.0);
    out.ended = !lock.running();
    for (int attempt = 0; attempt < 40 && saverPid && !out.saverGone; ++attempt) {
        out.saverGone = kill(saverPid, 0) != 0;
        if (!out.saverGone) sleepSeconds(0.1);
    }
    out.errors = lock.errors();
    return out;
}

}  // namespace desktop
}  // namespace es
