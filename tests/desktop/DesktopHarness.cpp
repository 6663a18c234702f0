#include "desktop/DesktopHarness.h"

#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace es {
namespace desktop {

namespace {

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Queries on windows that may vanish at any moment must not end the test program.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool toolsPresent(std::string& missing) {
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "xrandr"}) {
        if (!onPath(tool)) {
            missing = tool;
            return false;
        }
    }
    return true;
}

std::string programPath() { return EMBERSPIRE_PROGRAM; }
std::string shotFolder() { return EMBERSPIRE_SHOTS; }

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool Xvfb::start(int width, int height, bool glx) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = fork();
    if (pid == 0) {
        // A test program killed on its time-out takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", glx ? "+extension" : "-extension", "GLX", "+extension", "RANDR",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return false;
    }
    char buffer[32] = {};
    size_t length = 0;
    while (length < sizeof buffer - 1) {
        const ssize_t got = read(pipeFds[0], buffer + length, sizeof buffer - 1 - length);
        if (got <= 0) break;
        length += static_cast<size_t>(got);
        if (std::memchr(buffer, '\n', length)) break;
    }
    close(pipeFds[0]);
    if (length == 0) {
        stop();
        return false;
    }
    display = ":" + std::to_string(std::atoi(buffer));
    connection = XOpenDisplay(display.c_str());
    XSetErrorHandler(ignoreErrors);
    return connection != nullptr;
}

void Xvfb::stop() {
    if (connection) XCloseDisplay(connection);
    connection = nullptr;
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

bool Child::start(const std::vector<std::string>& argv, const std::string& display,
                  const std::vector<std::string>& environment) {
    char pattern[] = "/tmp/emberspire-child-XXXXXX";
    const int errorFd = mkstemp(pattern);
    if (errorFd < 0) return false;
    errorPath = pattern;
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(errorFd, 2);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        setenv("DISPLAY", display.c_str(), 1);
        // On X11 unless told otherwise, even when the tests run inside a Wayland session.
        unsetenv("WAYLAND_DISPLAY");
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(errorFd);
    return pid > 0;
}

int Child::wait(double seconds) {
    if (pid <= 0) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const double end = now() + seconds;
    do {
        int got = 0;
        rusage usage = {};
        if (wait4(pid, &got, WNOHANG, &usage) == pid) {
            status = got;
            peakKilobytes = usage.ru_maxrss;
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        sleepSeconds(0.02);
    } while (now() < end);
    return -1;
}

bool Child::running() { return wait(0.0) == -1 && pid > 0; }

void Child::signal(int number) {
    if (pid > 0) kill(pid, number);
}

std::string Child::errors() const { return readWholeFile(errorPath); }

Child::~Child() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (!errorPath.empty()) unlink(errorPath.c_str());
}

std::string run(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return output;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int result = pclose(pipe);
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

namespace {

Window findIn(Display* display, Window window, const std::regex& pattern) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::regex_search(name, pattern);
        XFree(name);
        if (match) return window;
    }
    for (Window child : children(display, window)) {
        if (Window found = findIn(display, child, pattern)) return found;
    }
    return 0;
}

}  // namespace

std::vector<Window> children(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &list, &count)) {
        result.assign(list, list + count);
        if (list) XFree(list);
    }
    return result;
}

Window findWindow(const Xvfb& server, const std::string& namePattern, double seconds) {
    const std::regex pattern(namePattern);
    const double end = now() + seconds;
    do {
        XSync(server.connection, False);
        if (Window found = findIn(server.connection, DefaultRootWindow(server.connection), pattern))
            return found;
        sleepSeconds(0.05);
    } while (now() < end);
    return 0;
}

bool geometry(Display* display, Window window, int& x, int& y, int& width, int& height) {
    XWindowAttributes attributes = {};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    x = attributes.x;
    y = attributes.y;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool waitForChildSize(Display* display, Window window, int width, int height, double seconds) {
    const double end = now() + seconds;
    do {
        const std::vector<Window> list = children(display, window);
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        if (!list.empty() && geometry(display, list.front(), x, y, w, h) && w == width &&
            h == height)
            return true;
        sleepSeconds(0.05);
    } while (now() < end);
    return false;
}

int Image::distinctColours(int limit) const {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < rgb.size() && static_cast<int>(colours.size()) < limit; i += 3)
        colours.insert((uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2]);
    return static_cast<int>(colours.size());
}

double Image::shareNear(int r, int g, int b, int tolerance) const {
    size_t count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (std::abs(rgb[i] - r) <= tolerance && std::abs(rgb[i + 1] - g) <= tolerance &&
            std::abs(rgb[i + 2] - b) <= tolerance)
            ++count;
    }
    return rgb.empty() ? 0.0 : static_cast<double>(count) / (rgb.size() / 3);
}

double Image::shareDifferent(const Image& other, int tolerance) const {
    if (other.width != width || other.height != height || rgb.empty()) return 0.0;
    size_t count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (std::abs(rgb[i] - other.rgb[i]) > tolerance ||
            std::abs(rgb[i + 1] - other.rgb[i + 1]) > tolerance ||
            std::abs(rgb[i + 2] - other.rgb[i + 2]) > tolerance)
            ++count;
    }
    return static_cast<double>(count) / (rgb.size() / 3);
}

std::string hex(Window window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

bool screenshot(const Xvfb& server, Window window, const std::string& name, Image& out) {
    mkdir(shotFolder().c_str(), 0755);
    const std::string png = shotFolder() + "/" + name + ".png";
    const std::string ppm = png.substr(0, png.size() - 4) + ".ppm";
    int status = 0;
    run("import -display " + server.display + " -window " + hex(window) + " '" + png +
            "' 2>/dev/null",
        &status);
    if (status != 0) return false;
    run("convert '" + png + "' -depth 8 'ppm:" + ppm + "'", &status);
    if (status != 0) return false;
    return readPpm(ppm, out);
}

bool readPpm(const std::string& path, Image& out) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> out.width >> out.height >> maximum;
    file.get();
    if (magic != "P6" || maximum != 255 || out.width <= 0 || out.height <= 0) return false;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    file.read(reinterpret_cast<char*>(out.rgb.data()),
              static_cast<std::streamsize>(out.rgb.size()));
    const bool ok = static_cast<bool>(file);
    unlink(path.c_str());
    return ok;
}

std::string replayTrace(uint32_t seed, const std::string& deltas, std::string& why) {
    TempFolder folder;
    const std::string trace = folder.path + "/replay.jsonl";
    int status = 0;
    why = run("'" + programPath() + "' --headless --size 64x48 --seed " + std::to_string(seed) +
                  " --data '" + test::shippedData() + "' --replay-deltas '" + deltas +
                  "' --trace '" + trace + "' 2>&1",
              &status);
    return status == 0 ? readWholeFile(trace) : std::string();
}

}  // namespace desktop
}  // namespace es
