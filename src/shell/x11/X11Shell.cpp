#include "shell/x11/X11Shell.h"

#include "base/Settings.h"
#include "base/platform.h"
#include "shell/common/DrawableLimit.h"
#include "shell/common/FrameClock.h"
#include "shell/common/MotionTolerance.h"
#include "shell/common/ShowRunner.h"
#include "shell/linux/KeyFileSettingsStore.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/LoadFailure.h"
#include "shell/linux/PackReadAhead.h"
#include "shell/x11/FpsOverlay.h"
#include "shell/x11/GlxWindow.h"
#include "shell/x11/ShellLog.h"
#include "shell/x11/X11ErrorTrap.h"
#include "shell/x11/X11Host.h"

// The X headers come last: their None and Status macros would rename the platform seam's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace es {

namespace {

volatile sig_atomic_t stopSignal = 0;

extern "C" void onX11StopSignal(int) { stopSignal = 1; }

struct X11Shell {
    const ShellOptions& options;
    LinuxPlatform& linuxPlatform;
    ShellLog log;

    Settings settings;
    bool allMonitors = true;

    X11Host host;
    GlxWindow glx;
    ScreenRect targetRect;
    DrawableLimit limit;  // the context's and the screen's, once the context is current

    FrameClock clock;
    FrameTiming timing;
    ShowRunner show;
    PackReadAhead readAhead;  // from before the display is opened to the show's start
    FpsOverlay fps;
    bool swapControl = false;
    bool quit = false;

    X11Shell(const ShellOptions& o, LinuxPlatform& p) : options(o), linuxPlatform(p) {
        log.verbose = options.verbose;
    }

    bool ending() const {
        return quit || stopSignal || untrappedErrorSeen() || linuxPlatform.quitRequested;
    }

    bool createGlWindow();
    bool startShow();
    void frame();
    void handle(const XEvent& event);
    void resize(int width, int height);
    void relayout();
    void runLoop();
    void teardown();
};

// Says so when a drawable of width × height had to be cut to the limit.
bool clampDrawable(const DrawableLimit& limit, int32_t& width, int32_t& height) {
    const int32_t askedWidth = width;
    const int32_t askedHeight = height;
    if (!limit.clamp(width, height)) return false;
    std::fprintf(stderr,
                 "emberspire: a %dx%d drawing area is more than OpenGL and the screen "
                 "allow; it is made %dx%d\n",
                 askedWidth, askedHeight, width, height);
    return true;
}

bool X11Shell::createGlWindow() {
    targetRect = host.glRect(allMonitors);
    const bool embedded = options.mode == ShellMode::Embed;
    const bool lowered = embedded && host.window == RootWindow(host.display, host.screen);
    // Inside a root window nothing may manage or decorate the show.
    if (!glx.create(host.display, host.screen, host.window, targetRect, embedded, lowered, log))
        return false;
    limit = DrawableLimit::ofContext().within(DisplayWidth(host.display, host.screen),
                                              DisplayHeight(host.display, host.screen));
    if (clampDrawable(limit, targetRect.width, targetRect.height))
        glx.resize(targetRect.width, targetRect.height);
    return true;
}

bool X11Shell::startShow() {
    // Seeded once with the calendar time in whole seconds: every later draw comes from it.
    const bool started = show.start(settings, static_cast<uint32_t>(std::time(nullptr)),
                                    targetRect.width, targetRect.height, readAhead.finish());
    if (options.showFps && !fps.create(host.display))
        std::fprintf(stderr, "emberspire: no \"fixed\" font for the frame rate\n");
    swapControl = glx.enableSwapControl(host.screen);
    log.say("swap control %s; frames every %.3f s", swapControl ? "on" : "not available",
            options.framePeriod(swapControl));
    clock.start();
    if (started && !linuxPlatform.quitRequested) return true;
    reportLoadFailure(show.failure(), settings.dataPath);
    return false;
}

void X11Shell::frame() {
    show.frame(timing.step(clock.now()));
    if (options.showFps) fps.draw(clock.now(), targetRect.width, targetRect.height);
    glx.present();
}

void X11Shell::resize(int width, int height) {
    int32_t w = width;
    int32_t h = height;
    clampDrawable(limit, w, h);
    if (w == targetRect.width && h == targetRect.height) return;
    targetRect.width = w;
    targetRect.height = h;
    glx.resize(w, h);
    show.reshape(w, h);
    log.say("resized to %dx%d", w, h);
}

// The monitors changed: the full-screen host follows the root, the GL window its rectangle.
void X11Shell::relayout() {
    if (options.mode != ShellMode::FullScreen) return;
    host.coverScreen();
    const ScreenRect rect = host.glRect(allMonitors);
    XMoveWindow(host.display, glx.window, rect.x, rect.y);
    targetRect.x = rect.x;
    targetRect.y = rect.y;
    resize(rect.width, rect.height);
}

void X11Shell::handle(const XEvent& event) {
    if (host.randrEventBase >= 0 && event.type == host.randrEventBase + RRScreenChangeNotify) {
        XRRUpdateConfiguration(const_cast<XEvent*>(&event));
        relayout();
        return;
    }
    switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == host.window && options.mode != ShellMode::FullScreen)
                resize(event.xconfigure.width, event.xconfigure.height);
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == host.window) {
                host.gone = true;
                quit = true;
            }
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == host.wmDelete) quit = true;
            break;
        case KeyPress:
            if (options.mode == ShellMode::FullScreen) {
                quit = true;
            } else if (options.mode == ShellMode::Window) {
                const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
                if (key == XK_Escape || key == XK_q || key == XK_Q) quit = true;
            }
            break;
        case ButtonPress:
            if (options.mode == ShellMode::FullScreen) quit = true;
            break;
        case VisibilityNotify:
            // The full screen stays above windows that are raised or mapped later.
            if (options.mode == ShellMode::FullScreen && event.xvisibility.window == host.window &&
                event.xvisibility.state != VisibilityUnobscured)
                XRaiseWindow(host.display, host.window);
            break;
        case MotionNotify:
            if (options.mode != ShellMode::FullScreen) break;
            if (!host.pointerKnown) {
                host.pointerKnown = true;
                host.pointerX = event.xmotion.x_root;
                host.pointerY = event.xmotion.y_root;
            } else if (std::abs(event.xmotion.x_root - host.pointerX) +
                           std::abs(event.xmotion.y_root - host.pointerY) >
                       kMotionTolerance) {
                quit = true;
            }
            break;
        default: break;
    }
}

void X11Shell::runLoop() {
    Display* display = host.display;
    const int connection = ConnectionNumber(display);
    const double period = options.framePeriod(swapControl);
    double next = clock.now();
    while (!ending()) {
        while (!ending() && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        if (ending()) break;
        const double now = clock.now();
        if (period > 0.0 && now < next) {
            // Sleep until the next frame is due or the server has something to say.
            pollfd wait = {connection, POLLIN, 0};
            poll(&wait, 1, static_cast<int>(std::ceil((next - now) * 1000.0)));
            continue;
        }
        frame();
        if (period > 0.0) {
            next += period;
            // A frame that ran past its slot (a slow renderer, a stopped process) is followed by a
            // whole period of rest, not by the next frame at once and no catching up.
            const double end = clock.now();
            if (next < end) next = end + period;
        }
    }
    if (stopSignal) log.say("stopped by a signal");
    // Drawing into a window that was just destroyed fails before its DestroyNotify arrives.
    if (untrappedErrorSeen()) host.vanished();
    if (host.gone) {
        log.say("the window was destroyed");
    } else if (untrappedErrorSeen()) {
        std::fprintf(stderr, "emberspire: X error: %s\n", untrappedErrorText());
    }
}

void X11Shell::teardown() {
    if (!host.display) return;
    // A host destroyed under us took our windows with it; the X errors that follow are expected.
    beginTrap(host.display);
    if (show.scene) {
        show.stop();
        log.say("scene shut down");
    }
    fps.release(host.display);
    glx.release(host.gone, log);
    host.release();
    endTrap(host.display);
    host.closeDisplay();
    log.say("display closed");
}

int run(X11Shell& shell) {
    shell.readAhead.start(shell.settings);
    if (!shell.host.openDisplay(shell.options)) return 1;
    if (!shell.host.choose(shell.options, shell.log)) {
        shell.teardown();
        return 1;
    }
    // A failure here has shown its message; the process ends without releasing anything, once
    // the pack reader no longer runs.
    if (!shell.createGlWindow()) {
        shell.readAhead.finish();
        std::exit(1);
    }
    const bool started = shell.startShow();
    if (started) shell.runLoop();
    shell.teardown();
    return !started || (untrappedErrorSeen() && !shell.host.gone) ? 1 : 0;
}

}  // namespace

int runX11Shell(const ShellOptions& options) {
    LinuxPlatform linuxPlatform;
    setPlatform(&linuxPlatform);

    struct sigaction action = {};
    action.sa_handler = onX11StopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    X11Shell* shell = new X11Shell(options, linuxPlatform);
    loadUserSettings(shell->settings, shell->allMonitors);
    std::string error;
    int status = 2;
    if (!options.overrides.apply(shell->settings, shell->allMonitors, error)) {
        std::fprintf(stderr, "emberspire: %s\n", error.c_str());
    } else {
        status = run(*shell);
    }
    delete shell;
    setPlatform(nullptr);
    return status;
}

}  // namespace es
