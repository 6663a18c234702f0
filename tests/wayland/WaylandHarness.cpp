#include "wayland/WaylandHarness.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace es {
namespace wayland {

namespace {

// sway refuses to run as root: the compositor runs as nobody, with a runtime folder of its own.
constexpr uid_t kUser = 65534;

bool onPath(const std::string& tool) {
    int status = 0;
    desktop::run("command -v '" + tool + "' >/dev/null 2>&1", &status);
    return status == 0;
}

// The first entry of folder whose name starts with prefix and is no lock file; empty if none.
std::string findEntry(const std::string& folder, const std::string& prefix) {
    std::string found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind(prefix, 0) == 0 && name.find(".lock") == std::string::npos) found = name;
        }
        closedir(dir);
    }
    return found;
}

}  // namespace

bool toolsPresent(std::string& missing) {
    for (const char* tool : {"sway", "swaymsg", "swayidle", "grim", "wtype", "setpriv"}) {
        if (!onPath(tool)) {
            missing = tool;
            return false;
        }
    }
    return true;
}

std::string pointerTool() { return EMBERSPIRE_POINTER_TOOL; }

static bool startAs(Compositor& compositor, const std::vector<std::string>& command,
                    const std::string& socketPrefix) {
    compositor.runtime = makeTempFolder("emberspire-wayland");
    if (compositor.runtime.empty()) return false;
    const bool root = getuid() == 0;
    if (root && chown(compositor.runtime.c_str(), kUser, kUser) != 0) return false;
    compositor.pid = fork();
    if (compositor.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!std::freopen((compositor.runtime + "/log").c_str(), "w", stderr) ||
            !std::freopen("/dev/null", "w", stdout))
            _exit(127);
        std::vector<std::string> args;
        if (root) args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        args.insert(args.end(),
                    {"/usr/bin/env", "-i", "XDG_RUNTIME_DIR=" + compositor.runtime,
                     "HOME=" + compositor.runtime, "PATH=/usr/bin:/bin", "WLR_BACKENDS=headless",
                     "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"});
        args.insert(args.end(), command.begin(), command.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    for (int i = 0; i < 100 && compositor.pid > 0; ++i) {
        compositor.socket = findEntry(compositor.runtime, socketPrefix);
        if (!compositor.socket.empty() &&
            (socketPrefix != "wayland-" || !findEntry(compositor.runtime, "sway-ipc").empty()))
            return true;
        desktop::sleepSeconds(0.05);
    }
    return false;
}

bool Compositor::startSway(const std::string& extraConfig) {
    char pattern[] = "/tmp/emberspire-sway-config-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return false;
    close(fd);
    {
        std::ofstream config(pattern);
        config << "output HEADLESS-1 resolution 320x240 position 0 0\n" << extraConfig;
    }
    chmod(pattern, 0644);
    const bool started = startAs(*this, {"/usr/bin/sway", "-c", pattern}, "wayland-");
    desktop::sleepSeconds(0.3);
    unlink(pattern);
    return started;
}

bool Compositor::startWeston(int width, int height) {
    return startAs(
        *this,
        {"/usr/bin/weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wl-test",
         "--width=" + std::to_string(width), "--height=" + std::to_string(height), "--idle-time=0"},
        "wl-test");
}

void Compositor::stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 40 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            desktop::sleepSeconds(0.05);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    pid = -1;
    removeTempFolder(runtime);
    runtime.clear();
}

std::vector<std::string> Compositor::environment() const {
    std::vector<std::string> entries = {"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=" + socket};
    const std::string ipc = findEntry(runtime, "sway-ipc");
    if (!ipc.empty()) entries.push_back("SWAYSOCK=" + runtime + "/" + ipc);
    return entries;
}

std::string Compositor::run(const std::string& command, int* status) const {
    std::string line = "export";
    for (const std::string& entry : environment()) line += " '" + entry + "'";
    return desktop::run(line + "; " + command, status);
}

bool Compositor::screenshot(const std::string& name, desktop::Image& out,
                            const std::string& output) const {
    mkdir(desktop::shotFolder().c_str(), 0755);
    const std::string png = desktop::shotFolder() + "/" + name + ".png";
    const std::string ppm = desktop::shotFolder() + "/" + name + ".ppm";
    const std::string where = output.empty() ? "" : "-o '" + output + "' ";
    int status = 0;
    run("grim " + where + "-t ppm '" + ppm + "' && grim " + where + "'" + png + "'", &status);
    if (status != 0) return false;
    return desktop::readPpm(ppm, out);
}

}  // namespace wayland
}  // namespace es
