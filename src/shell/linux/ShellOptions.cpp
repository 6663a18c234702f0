#include "shell/linux/ShellOptions.h"

#include <cstdlib>
#include <cstring>

#include "base/OptionParser.h"

namespace es {

namespace {

constexpr double kTimerPeriod = 0.033;
constexpr double kDisplayFrameRateCap = 60.0;  // a hardware renderer's pace, whatever the display's
constexpr int64_t kMaxDelayMicroseconds = 10000000;
constexpr double kMaxFrameRate = 1000.0;
constexpr int64_t kMaxWindowId = 0xFFFFFFFF;  // X ids are 32-bit

// Every option an XScreenSaver hack is given is here, with one dash or two.
const KnownOption kShellOptions[] = {
    {"window"},
    {"fullscreen"},
    {"root"},
    {"window-id", OptionValue::Required},
    {"config"},
    {"configure"},
    {"help"},
    {"h"},
    {"verbose"},
    {"fps"},
    {"no-fps"},
    {"delay", OptionValue::Required},
    {"max-fps", OptionValue::Required},
    {"geometry", OptionValue::Required},
    {"display", OptionValue::Required},
    {"visual", OptionValue::Required},
    {"install"},
    {"no-install"},
    {"mono"},
    {"x11"},
    {"wayland"},
};

}  // namespace

bool parseWindowId(const char* text, unsigned long& id) {
    int64_t value = 0;
    std::string error;
    if (!text ||
        !readInteger("--window-id", text, 1, kMaxWindowId, value, error, NumberBase::DecimalOrHex))
        return false;
    id = static_cast<unsigned long>(value);
    return true;
}

bool ShellOptions::parse(int argc, const char* const* argv, std::string& error) {
    // A bare "--headless" (or "-headless") anywhere before "--" selects the headless runner, whose
    // options are its own.
    for (int i = 0; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "-headless") == 0) {
            mode = ShellMode::Headless;
            modeGiven = true;
            return true;
        }
    }
    OptionParser parser("emberspire", true);
    parser.add(kShellOptions, sizeof kShellOptions / sizeof kShellOptions[0]);
    parser.add(SettingsOverrides::kOptions, SettingsOverrides::kOptionCount);
    parser.add(RunOptions::kOptions, RunOptions::kOptionCount);
    OptionWord word;
    auto setMode = [&](ShellMode m) {
        mode = m;
        modeGiven = true;
    };
    parser.start(argc, argv, 0);
    while (parser.next(word, error)) {
        switch (overrides.take(word, error)) {
            case SettingsOverrides::Parse::Taken: continue;
            case SettingsOverrides::Parse::Bad: return false;
            case SettingsOverrides::Parse::NotMine: break;
        }
        switch (run.take(word, error)) {
            case RunOptions::Parse::Taken: continue;
            case RunOptions::Parse::Bad: return false;
            case RunOptions::Parse::NotMine: break;
        }
        int64_t number = 0;
        if (!word.known) {
            error = "unexpected argument \"" + word.value + "\" (see emberspire --help)";
            return false;
        } else if (word.is("window")) {
            setMode(ShellMode::Window);
        } else if (word.is("fullscreen")) {
            setMode(ShellMode::FullScreen);
        } else if (word.is("root")) {
            setMode(ShellMode::Embed);
            root = true;
        } else if (word.is("window-id")) {
            if (!readInteger("--window-id", word.value, 1, kMaxWindowId, number, error,
                             NumberBase::DecimalOrHex))
                return false;
            setMode(ShellMode::Embed);
            hasWindowId = true;
            windowId = static_cast<unsigned long>(number);
        } else if (word.is("config") || word.is("configure")) {
            setMode(ShellMode::Configure);
        } else if (word.is("help") || word.is("h")) {
            setMode(ShellMode::Help);
        } else if (word.is("verbose")) {
            verbose = true;
        } else if (word.is("fps") || word.is("no-fps")) {
            showFps = word.is("fps");
        } else if (word.is("delay")) {
            if (!readInteger("--delay", word.value, 0, kMaxDelayMicroseconds, number, error))
                return false;
            hasDelay = true;
            delayMicroseconds = number;
        } else if (word.is("max-fps")) {
            if (!readReal("--max-fps", word.value, 0.0, kMaxFrameRate, true, maxFps, error))
                return false;
            hasMaxFps = true;
        } else if (word.is("geometry")) {
            hasGeometry = true;
            geometry = word.value;
        } else if (word.is("display")) {
            display = word.value;
        } else if (word.is("x11")) {
            displaySystem = DisplaySystem::X11;
        } else if (word.is("wayland")) {
            displaySystem = DisplaySystem::Wayland;
        }
        // -visual: the visual is chosen by score; -install: every visual gets its own colormap
        // anyway; -mono: the show has no monochrome form. All three are XScreenSaver's to give.
    }
    if (!error.empty()) return false;
    // xsecurelock and XScreenSaver may name the window only through the environment.
    if (!modeGiven && std::getenv("XSCREENSAVER_WINDOW")) {
        mode = ShellMode::Embed;
        root = true;
    }
    return true;
}

double ShellOptions::framePeriod(bool displayPaces, bool softwareRenderer) const {
    if (hasDelay) return static_cast<double>(delayMicroseconds) / 1e6;
    if (hasMaxFps) return 1.0 / maxFps;
    return displayPaces && !softwareRenderer ? 1.0 / kDisplayFrameRateCap : kTimerPeriod;
}

const char* ShellOptions::usage() {
    return "Usage: emberspire [MODE] [OPTIONS]\n"
           "Modes:\n"
           "  --window               a resizable window (the default); Escape or q ends it\n"
           "  --fullscreen           cover the screen; a key, a button or moving the mouse ends "
           "it\n"
           "  --root                 draw into $XSCREENSAVER_WINDOW, else the (virtual) root "
           "window\n"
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
           "Every option may also be given with one dash, and a value as --option=VALUE.\n"
           "XScreenSaver's -visual, -install and -mono are accepted and need nothing here.\n"
           "Settings for this run (over the saved ones):\n";
}

const char* ShellOptions::displayUsage() {
    return "Display system (else Wayland when $WAYLAND_DISPLAY names a compositor, X11 "
           "otherwise):\n"
           "  --x11                  draw on the X display\n"
           "  --wayland              draw on the Wayland compositor\n";
}

}  // namespace es
