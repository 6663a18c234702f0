#include "shell/x11/X11Shell.h"

#include "shell/common/DrawableLimit.h"
#include "shell/common/MotionTolerance.h"
#include "shell/linux/FramePacer.h"
#include "shell/linux/LinuxSession.h"
#include "shell/linux/PackReadAhead.h"
#include "shell/linux/RendererKind.h"
#include "shell/linux/RunOptions.h"
#include "shell/linux/ShellLog.h"
#include "shell/linux/ShowLifecycle.h"
#include "shell/linux/StopSignal.h"
#include "shell/x11/FpsOverlay.h"
#include "shell/x11/GlxWindow.h"
#include "shell/x11/X11ErrorTrap.h"
#include "shell/x11/X11Host.h"
#include "shell/x11/X11Monitors.h"

// The X headers come last: their None and Status macros would rename the platform seam's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <poll.h>

#include <cstdlib>

namespace es {

namespace {

struct X11Shell {
    const ShellOptions& options;
    LinuxSession& session;
    ShellLog log;

    X11Host host;
    GlxWindow glx;
    ScreenRect targetRect;
    DrawableLimit limit;  // the context's and the screen's, once the context is current

    ShowLifecycle show;
    PackReadAhead readAhead;  // from before the display is opened to the show's start
    FpsOverlay fps;
    ScreenRect fpsPlace;  // in the GL window: the primary monitor's part, where it shows
    bool swapControl = false;
    bool software = false;  // the context draws with a software renderer
    bool quit = false;
    bool recordLost = false;  // the trace or the frame deltas could not all be written

    X11Shell(const ShellOptions& o, LinuxSession& s) : options(o), session(s) {
        log.verbose = options.verbose;
    }

    bool ending() const { return quit || untrappedErrorSeen() || session.stopping(); }

    bool createGlWindow();
    bool startShow();
    void placeFps();
    void frame();
    void handle(const XEvent& event);
    void resize(int width, int height);
    void relayout();
    void runLoop();
    void teardown();
};

constexpr const char* kTooLarge = "drawing area is more than OpenGL and the screen allow";

bool X11Shell::createGlWindow() {
    targetRect = host.glRect(session.allMonitors);
    const int32_t askedWidth = targetRect.width;
    const int32_t askedHeight = targetRect.height;
    // Nothing is made larger than the screen, not even until the context can say its own limit:
    // some drivers crash on a drawable the size of a huge host window.
    const DrawableLimit screen{DisplayWidth(host.display, host.screen),
                               DisplayHeight(host.display, host.screen)};
    screen.clamp(targetRect.width, targetRect.height);
    const bool embedded = options.mode == ShellMode::Embed;
    const bool lowered = embedded && host.window == RootWindow(host.display, host.screen);
    // Inside a root window nothing may manage or decorate the show.
    int32_t samples = 0;
    const auto make = [&](int32_t n) {
        return glx.create(host.display, host.screen, host.window, targetRect, embedded, lowered, n,
                          log);
    };
    if (!makeWithSamples(
            options.run.askedSamples(session.samples), make, [&] { glx.release(false, log); },
            samples))
        return false;
    limit = DrawableLimit::ofContext().within(screen.width, screen.height);
    // Said once, of the size asked for.
    int32_t width = askedWidth;
    int32_t height = askedHeight;
    if (!clampDrawable(limit, width, height, kTooLarge)) return true;
    if (width != targetRect.width || height != targetRect.height) glx.resize(width, height);
    targetRect.width = width;
    targetRect.height = height;
    return true;
}

bool X11Shell::startShow() {
    if (!show.start(targetRect.width, targetRect.height, session.settings, session.platform,
                    options.run.seedOrTime(), readAhead.finish()))
        return false;
    if (options.showFps && !fps.create(host.display, glx.window))
        ShellLog::error("no \"fixed\" font for the frame rate");
    placeFps();
    swapControl = glx.enableSwapControl(host.screen);
    software = currentRendererKind() == RendererKind::Software;
    log.say("swap control %s; %s renderer; frames every %.3f s",
            swapControl ? "on" : "not available", software ? "software" : "hardware",
            options.framePeriod(swapControl, software));
    return true;
}

// Over several monitors the window's corner may lie where no monitor shows it: the figure goes
// into the primary monitor's corner.
void X11Shell::placeFps() {
    fpsPlace = ScreenRect{0, 0, targetRect.width, targetRect.height};
    if (options.mode != ShellMode::FullScreen || !session.allMonitors) return;
    const ScreenRect primary =
        primaryMonitorRect(queryMonitorLayout(host.display, host.screen), 0, 0);
    fpsPlace = ScreenRect{primary.x - targetRect.x, primary.y - targetRect.y, primary.width,
                          primary.height};
}

void X11Shell::frame() {
    show.frame();
    if (options.showFps) fps.draw(show.clock.now(), fpsPlace, targetRect.width, targetRect.height);
    glx.present();
}

void X11Shell::resize(int width, int height) {
    int32_t w = width;
    int32_t h = height;
    clampDrawable(limit, w, h, kTooLarge);
    if (w == targetRect.width && h == targetRect.height) return;
    targetRect.width = w;
    targetRect.height = h;
    glx.resize(w, h);
    show.reshape(w, h);
    placeFps();
    log.say("resized to %dx%d", w, h);
}

// The monitors changed: the full-screen host follows the root, the GL window its rectangle.
void X11Shell::relayout() {
    if (options.mode != ShellMode::FullScreen) return;
    host.coverScreen();
    const ScreenRect rect = host.glRect(session.allMonitors);
    XMoveWindow(host.display, glx.window, rect.x, rect.y);
    targetRect.x = rect.x;
    targetRect.y = rect.y;
    resize(rect.width, rect.height);
    placeFps();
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
    FramePacer pacer = framePacer(options, swapControl, software);
    pacer.start(show.clock.now());
    while (!ending()) {
        while (!ending() && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        if (ending()) break;
        const double now = show.clock.now();
        if (!pacer.due(now)) {
            // Sleep until the next frame is due, the server has something to say or a stop comes.
            pollfd waits[2] = {{connection, POLLIN, 0}, {StopSignal::fd(), POLLIN, 0}};
            poll(waits, 2, pacer.waitMilliseconds(now));
            continue;
        }
        frame();
        pacer.framed(now, show.clock.now());
    }
    if (StopSignal::raised()) log.say("stopped by a signal");
    // Drawing into a window that was just destroyed fails before its DestroyNotify arrives.
    if (untrappedErrorSeen()) host.vanished();
    if (host.gone) {
        log.say("the window was destroyed");
    } else if (untrappedErrorSeen()) {
        ShellLog::error("X error: %s", untrappedErrorText());
    }
}

void X11Shell::teardown() {
    if (!host.display) return;
    // A host destroyed under us took our windows with it; the X errors that follow are expected.
    beginTrap(host.display);
    if (show.runner.scene) {
        if (!show.stop()) recordLost = true;
        log.say("scene shut down");
    }
    fps.release();
    glx.release(host.gone, log);
    host.release();
    endTrap(host.display);
    host.closeDisplay();
    log.say("display closed");
}

int run(X11Shell& shell) {
    if (!shell.show.record(shell.options.run)) return 1;
    shell.readAhead.start(shell.session.settings);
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
    return !started || shell.recordLost || (untrappedErrorSeen() && !shell.host.gone) ? 1 : 0;
}

}  // namespace

int runX11Shell(const ShellOptions& options) {
    LinuxSession session;
    int status = 0;
    if (session.begin(options.overrides, status)) {
        X11Shell* shell = new X11Shell(options, session);
        status = run(*shell);
        delete shell;
    }
    session.end();
    return status;
}

}  // namespace es
