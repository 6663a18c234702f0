// What the desktop tests share: a private Xvfb, the program under test as a child process, X
// window queries, screenshots through ImageMagick's import, and xdotool for input.
#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ShippedData.h"
#include "support/TempFolder.h"
#include "support/WholeFile.h"

namespace es {
namespace desktop {

// True when every program the tests run is installed; else the reason.
bool toolsPresent(std::string& missing);

// The program under test and where the tests leave their screenshots.
std::string programPath();
std::string shotFolder();

struct Xvfb {
    pid_t pid = -1;
    std::string display;            // ":N"
    Display* connection = nullptr;  // the test's own; keeps the server from resetting

    // Starts on a free display number with one screen of the given size, with or without GLX.
    bool start(int width = 1024, int height = 768, bool glx = true);
    void stop();
    ~Xvfb() { stop(); }
};

struct Child {
    pid_t pid = -1;
    int status = -1;
    long peakKilobytes = -1;  // its largest resident size, once it ended
    std::string errorPath;    // its stderr

    // Runs argv with DISPLAY, without WAYLAND_DISPLAY, and with the extra environment entries
    // ("NAME=value").
    bool start(const std::vector<std::string>& argv, const std::string& display,
               const std::vector<std::string>& environment = {});
    // The exit code once it ended within seconds; -1 while it still runs (or died by a signal).
    int wait(double seconds);
    bool running();
    void signal(int number);
    std::string errors() const;
    ~Child();
};

// Runs a shell command line built from the tests' own values; returns its standard output.
std::string run(const std::string& command, int* status = nullptr);

// The first window whose name matches the regular expression, waiting up to seconds; 0 if none.
Window findWindow(const Xvfb& server, const std::string& namePattern, double seconds = 20.0);
std::vector<Window> children(Display* display, Window window);
// The window's id as xdotool and import take it.
std::string hex(Window window);
bool geometry(Display* display, Window window, int& x, int& y, int& width, int& height);
// Waits until the window's first child has the given size.
bool waitForChildSize(Display* display, Window window, int width, int height, double seconds);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Number of distinct colours (at most limit are counted).
    int distinctColours(int limit = 1000) const;
    // Share of pixels whose colour lies within tolerance of (r, g, b).
    double shareNear(int r, int g, int b, int tolerance) const;
    // Share of pixels that differ from other's by more than tolerance in any channel.
    double shareDifferent(const Image& other, int tolerance) const;
};

// Reads a binary 8-bit PPM into out and removes the file; false when it is not one.
bool readPpm(const std::string& path, Image& out);
// A screenshot of the window, also kept as <shotFolder>/<name>.png for a person to look at.
bool screenshot(const Xvfb& server, Window window, const std::string& name, Image& out);

void sleepSeconds(double seconds);

// The trace the headless runner writes when it replays a --record-deltas file from seed, with the
// shipped data; empty, with why it failed, when the replay did not run.
std::string replayTrace(uint32_t seed, const std::string& deltas, std::string& why);

}  // namespace desktop
}  // namespace es
