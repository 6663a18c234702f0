#include "shell/x11/ShellOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace es {

namespace {

constexpr double kTimerPeriod = 0.033;

// The option's name without one or two leading dashes; empty for a word that is no option.
std::string optionName(const char* word) {
    if (word[0] != '-') return std::string();
    return std::string(word + (word[1] == '-' ? 2 : 1));
}

}  // namespace

bool parseWindowId(const char* text, unsigned long& id) {
    if (!text || !*text) return false;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
        if (!*text) return false;
    }
    if (*text == '-' || *text == '+' || *text == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, base);
    if (errno != 0 || *end != '\0' || value == 0) return false;
    id = value;
    return true;
}

bool ShellOptions::parse(int argc, const char* const* argv, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        if (optionName(argv[i]) == "headless") {
            mode = ShellMode::Headless;
            modeGiven = true;
            return true;
        }
    }
    auto setMode = [&](ShellMode m) {
        mode = m;
        modeGiven = true;
    };
    int index = 0;
    while (index < argc) {
        const std::string name = optionName(argv[index]);
        switch (overrides.parse(argc, argv, index, error)) {
            case SettingsOverrides::Parse::Taken: continue;
            case SettingsOverrides::Parse::Bad: return false;
            case SettingsOverrides::Parse::NotMine: break;
        }
        const bool hasValue = index + 1 < argc;
        const char* value = hasValue ? argv[index + 1] : nullptr;
        auto needValue = [&]() {
            if (!hasValue) error = "--" + name + " needs a value";
            return hasValue;
        };
        if (name == "window") {
            setMode(ShellMode::Window);
        } else if (name == "fullscreen") {
            setMode(ShellMode::FullScreen);
        } else if (name == "root") {
            setMode(ShellMode::Embed);
            root = true;
        } else if (name == "window-id") {
            if (!needValue()) return false;
            if (!parseWindowId(value, windowId)) {
                error = std::string("--window-id takes a window id (decimal or 0x hexadecimal), not \"") +
                        value + "\"";
                return false;
            }
            setMode(ShellMode::Embed);
            hasWindowId = true;
            ++index;
        } else if (name == "config" || name == "configure") {
            setMode(ShellMode::Configure);
        } else if (name == "help" || name == "h") {
            setMode(ShellMode::Help);
        } else if (name == "verbose") {
            verbose = true;
        } else if (name == "fps") {
            showFps = true;
        } else if (name == "no-fps") {
            showFps = false;
        } else if (name == "delay") {
            if (!needValue()) return false;
            char* end = nullptr;
            errno = 0;
            const long long micro = std::strtoll(value, &end, 10);
            if (errno != 0 || *end != '\0' || end == value || micro < 0 || micro > 10000000) {
                error = std::string("--delay takes microseconds from 0 to 10000000, not \"") + value + "\"";
                return false;
            }
            hasDelay = true;
            delayMicroseconds = micro;
            ++index;
        } else if (name == "max-fps") {
            if (!needValue()) return false;
            char* end = nullptr;
            errno = 0;
            const double fps = std::strtod(value, &end);
            if (errno != 0 || *end != '\0' || end == value || !(fps > 0.0 && fps <= 1000.0)) {
                error = std::string("--max-fps takes a rate above 0 and up to 1000, not \"") + value + "\"";
                return false;
            }
            hasMaxFps = true;
            maxFps = fps;
            ++index;
        } else if (name == "geometry") {
            if (!needValue()) return false;
            hasGeometry = true;
            geometry = value;
            ++index;
        } else if (name == "display") {
            if (!needValue()) return false;
            display = value;
            ++index;
        } else if (name == "visual") {
            // The visual is chosen by score; XScreenSaver's choice is accepted and not needed.
            if (!needValue()) return false;
            ++index;
        } else if (name == "install" || name == "no-install") {
            // Every visual gets its own colormap anyway.
        } else {
            error = std::string("unknown option \"") + argv[index] + "\"";
            return false;
        }
        ++index;
    }
    // xsecurelock and XScreenSaver may name the window only through the environment.
    if (!modeGiven && std::getenv("XSCREENSAVER_WINDOW")) {
        mode = ShellMode::Embed;
        root = true;
    }
    return true;
}

double ShellOptions::framePeriod(bool swapControl) const {
    if (hasDelay) return static_cast<double>(delayMicroseconds) / 1e6;
    if (hasMaxFps) return 1.0 / maxFps;
    return swapControl ? 0.0 : kTimerPeriod;
}

const char* ShellOptions::usage() {
    return "Usage: emberspire [MODE] [OPTIONS]\n"
           "Modes:\n"
           "  --window               a resizable window (the default); Escape or q ends it\n"
           "  --fullscreen           cover the screen; a key, a button or moving the mouse ends it\n"
           "  --root                 draw into $XSCREENSAVER_WINDOW, else the (virtual) root window\n"
           "  --window-id ID         draw into the window ID (decimal or 0x hexadecimal)\n"
           "  --config               the settings dialog\n"
           "  --headless             render offscreen (see emberspire --headless --help)\n"
           "Options:\n"
           "  --fps                  show the frame rate in a corner\n"
           "  --delay MICROSECONDS   time from one frame to the next (0: back to back)\n"
           "  --max-fps N            at most N frames per second\n"
           "  --geometry WxH+X+Y     size and place of the window\n"
           "  --display NAME         the X display\n"
           "  --verbose              report the window, the OpenGL set-up and the teardown\n"
           "Settings for this run (over the saved ones):\n";
}

}  // namespace es
