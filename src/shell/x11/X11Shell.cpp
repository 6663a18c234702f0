#include "shell/x11/X11Shell.h"

#include "base/Random.h"
#include "base/Settings.h"
#include "base/platform.h"
#include "city/City.h"
#include "scene/Scene.h"
#include "shell/common/FrameClock.h"
#include "shell/common/GlState.h"
#include "shell/common/MonitorLayout.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/x11/FpsOverlay.h"
#include "shell/x11/GlxConfigChoice.h"
#include "shell/x11/KeyFileSettingsStore.h"
#include "shell/x11/X11Monitors.h"
#include "world/World.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace es {

namespace {

constexpr const char* kProgramName = "Emberspire";
constexpr const char* kGlWindowTitle = "Emberspire OpenGL";
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
// Pointer travel (in pixels, both axes added) that ends the full screen, as the Windows library
// ignores the jitter of a mouse lying on a desk.
constexpr int kMotionTolerance = 3;
constexpr int kGrabAttempts = 20;

// The window-creation failures' message box, owned by no window. (MessageOwner{} is
// MessageOwner::None, which the X headers' None macro hides.)
void showCreateFailure(const char* text) {
    platform().messageBox(text, "Error Creating Window", MessageOwner{});
}

volatile sig_atomic_t stopSignal = 0;

extern "C" void onX11StopSignal(int) { stopSignal = 1; }

// X errors: while trapped they are only remembered for the caller; any other ends the run. The
// first is kept for the report, unless it came from the host window going away under us.
bool trapping = false;
int trappedError = 0;
bool untrappedError = false;
char untrappedText[192] = "";

extern "C" int onX11Error(Display* display, XErrorEvent* event) {
    if (trapping) {
        if (!trappedError) trappedError = event->error_code;
        return 0;
    }
    if (!untrappedError) {
        char text[128] = "";
        XGetErrorText(display, event->error_code, text, sizeof text);
        std::snprintf(untrappedText, sizeof untrappedText, "%s (request %d.%d)", text, event->request_code,
                      event->minor_code);
    }
    untrappedError = true;
    return 0;
}

void beginTrap(Display* display) {
    XSync(display, False);
    trapping = true;
    trappedError = 0;
}

// The first error since beginTrap, 0 for none.
int endTrap(Display* display) {
    XSync(display, False);
    trapping = false;
    return trappedError;
}

bool hasExtension(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// A GLX entry point as its own pointer type; null when the library lacks it.
template <typename Function>
Function glxFunction(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// The MESA and SGI swap interval calls answer 0 when they agree.
template <typename SetInterval>
void askOneFrameASwap(SetInterval setInterval, bool& asked, bool& refused) {
    if (!setInterval) return;
    asked = true;
    refused = setInterval(1) != 0;
}

// The window XScreenSaver and xsecurelock name in the environment, 0 when none or unreadable.
unsigned long environmentWindow() {
    unsigned long id = 0;
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    return text && parseWindowId(text, id) ? id : 0;
}

// A virtual root a window manager laid over the root (__SWM_VROOT), else the root.
Window virtualRoot(Display* display, int screen) {
    const Window root = RootWindow(display, screen);
    const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = root;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == root; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format,
                                   &items, &after, &data) == Success &&
                type == XA_WINDOW && format == 32 && items == 1 && data)
                found = *reinterpret_cast<Window*>(data);
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }
    return found;
}

struct X11Shell {
    const ShellOptions& options;
    LinuxPlatform& linuxPlatform;

    Settings settings;
    bool allMonitors = true;

    Display* display = nullptr;
    int screen = 0;
    Window hostWindow = 0;
    bool ownsHost = false;
    bool hostGone = false;
    Window glWindow = 0;
    GLXWindow glDrawable = 0;
    GLXContext glContext = nullptr;
    Colormap colormap = 0;
    Cursor blankCursor = 0;
    Atom wmDelete = None;
    bool grabbedKeyboard = false;
    bool grabbedPointer = false;
    int randrEventBase = -1;

    bool preview = false;  // the GL window fills the host, whatever the monitors
    ScreenRect targetRect;
    bool pointerKnown = false;
    int pointerX = 0;
    int pointerY = 0;

    FrameClock clock;
    FrameTiming timing;
    Scene* scene = nullptr;
    FpsOverlay fps;
    bool swapControl = false;
    bool quit = false;

    X11Shell(const ShellOptions& o, LinuxPlatform& p) : options(o), linuxPlatform(p) {}

    void say(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    bool ending() const { return quit || stopSignal || untrappedError || linuxPlatform.quitRequested; }

    bool openDisplay();
    bool chooseHost();
    bool createHostWindow(int x, int y, int width, int height, bool fullScreen);
    void grabInput();
    ScreenRect chooseRect();
    bool createGlWindow(const ScreenRect& rect);
    bool chooseConfig(GLXFBConfig& chosen);
    bool enableSwapControl();
    void startShow();
    void frame();
    void handle(const XEvent& event);
    void resize(int width, int height);
    void relayout();
    void runLoop();
    void teardown();
};

void X11Shell::say(const char* format, ...) const {
    if (!options.verbose) return;
    va_list args;
    va_start(args, format);
    std::fputs("emberspire: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

bool X11Shell::openDisplay() {
    display = XOpenDisplay(options.display.empty() ? nullptr : options.display.c_str());
    if (!display) {
        std::fprintf(stderr, "emberspire: cannot open the X display %s\n",
                     options.display.empty() ? (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(unset)")
                                             : options.display.c_str());
        return false;
    }
    XSetErrorHandler(onX11Error);
    screen = DefaultScreen(display);
    int errorBase = 0;
    if (!XRRQueryExtension(display, &randrEventBase, &errorBase)) randrEventBase = -1;
    return true;
}

bool X11Shell::createHostWindow(int x, int y, int width, int height, bool fullScreen) {
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.override_redirect = fullScreen ? True : False;
    attributes.event_mask = KeyPressMask | StructureNotifyMask |
                            (fullScreen ? ButtonPressMask | PointerMotionMask | VisibilityChangeMask : 0);
    unsigned long mask = CWBackPixel | CWOverrideRedirect | CWEventMask;
    if (fullScreen) {
        // A cursor of one transparent pixel hides the pointer.
        const char bits[1] = {0};
        XColor black = {};
        const Pixmap empty = XCreateBitmapFromData(display, root, bits, 1, 1);
        blankCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
        XFreePixmap(display, empty);
        attributes.cursor = blankCursor;
        mask |= CWCursor;
    }
    beginTrap(display);
    hostWindow = XCreateWindow(display, root, x, y, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                               CopyFromParent, mask, &attributes);
    if (endTrap(display) || !hostWindow) {
        hostWindow = 0;
        showCreateFailure("Sorry dude. Can't create the window.");
        return false;
    }
    ownsHost = true;

    XStoreName(display, hostWindow, kProgramName);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, hostWindow, netName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kProgramName),
                    static_cast<int>(std::strlen(kProgramName)));
    XClassHint classHint = {};
    classHint.res_name = const_cast<char*>("emberspire");
    classHint.res_class = const_cast<char*>(kProgramName);
    XSetClassHint(display, hostWindow, &classHint);
    wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, hostWindow, &wmDelete, 1);
    if (!fullScreen && options.hasGeometry) {
        XSizeHints hints = {};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = width;
        hints.height = height;
        XSetWMNormalHints(display, hostWindow, &hints);
    }
    XMapRaised(display, hostWindow);
    return true;
}

void X11Shell::grabInput() {
    // Another program (a menu, a drag) may hold a grab for a moment.
    for (int attempt = 0; attempt < kGrabAttempts && !(grabbedKeyboard && grabbedPointer); ++attempt) {
        if (!grabbedKeyboard)
            grabbedKeyboard = XGrabKeyboard(display, hostWindow, True, GrabModeAsync, GrabModeAsync,
                                            CurrentTime) == GrabSuccess;
        if (!grabbedPointer)
            grabbedPointer = XGrabPointer(display, hostWindow, True,
                                          ButtonPressMask | PointerMotionMask, GrabModeAsync,
                                          GrabModeAsync, None, blankCursor, CurrentTime) == GrabSuccess;
        if (!(grabbedKeyboard && grabbedPointer)) {
            const timespec wait = {0, 50 * 1000 * 1000};
            nanosleep(&wait, nullptr);
        }
    }
    if (!grabbedKeyboard || !grabbedPointer)
        std::fprintf(stderr, "emberspire: could not grab the %s; input elsewhere will not end the show\n",
                     grabbedKeyboard ? "pointer" : "keyboard");
    Window rootReturn = 0;
    Window child = 0;
    int winX = 0;
    int winY = 0;
    unsigned int buttons = 0;
    pointerKnown = XQueryPointer(display, hostWindow, &rootReturn, &child, &pointerX, &pointerY,
                                 &winX, &winY, &buttons);
}

bool X11Shell::chooseHost() {
    const Window root = RootWindow(display, screen);
    switch (options.mode) {
        case ShellMode::Window: {
            int x = 0;
            int y = 0;
            unsigned int width = kDefaultWidth;
            unsigned int height = kDefaultHeight;
            if (options.hasGeometry) {
                const int flags = XParseGeometry(options.geometry.c_str(), &x, &y, &width, &height);
                if (flags & XNegative) x += DisplayWidth(display, screen) - static_cast<int>(width);
                if (flags & YNegative) y += DisplayHeight(display, screen) - static_cast<int>(height);
            }
            preview = true;
            return createHostWindow(x, y, static_cast<int>(width), static_cast<int>(height), false);
        }
        case ShellMode::FullScreen: {
            if (!createHostWindow(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen), true))
                return false;
            // Follow the screen when monitors come, go or change size.
            if (randrEventBase >= 0) XRRSelectInput(display, root, RRScreenChangeNotifyMask);
            XSync(display, False);
            grabInput();
            return true;
        }
        default: break;
    }

    // Embedding: -window-id first, then -root with $XSCREENSAVER_WINDOW, then the (virtual) root.
    unsigned long id = 0;
    if (options.hasWindowId) id = options.windowId;
    if (!id) id = environmentWindow();
    hostWindow = id ? static_cast<Window>(id) : virtualRoot(display, screen);
    preview = true;
    // Listen before measuring, so a resize in between is not missed.
    beginTrap(display);
    XSelectInput(display, hostWindow, StructureNotifyMask);
    XWindowAttributes attributes = {};
    const Status ok = XGetWindowAttributes(display, hostWindow, &attributes);
    if (endTrap(display) || !ok) {
        std::fprintf(stderr, "emberspire: 0x%lx is not a window\n", static_cast<unsigned long>(hostWindow));
        hostWindow = 0;
        return false;
    }
    if (hostWindow == root && randrEventBase >= 0) XRRSelectInput(display, root, RRScreenChangeNotifyMask);
    return true;
}

ScreenRect X11Shell::chooseRect() {
    XWindowAttributes attributes = {};
    beginTrap(display);
    XGetWindowAttributes(display, hostWindow, &attributes);
    endTrap(display);
    if (preview) return ScreenRect{0, 0, attributes.width, attributes.height};
    // The full-screen host covers the virtual screen from the screen origin.
    const MonitorLayout layout = queryMonitorLayout(display, screen);
    return chooseGlWindowRect(layout, false, attributes.width, attributes.height, allMonitors, 0, 0);
}

bool X11Shell::chooseConfig(GLXFBConfig& chosen) {
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    GlxConfigChooser chooser;
    for (int i = 0; configs && i < count; ++i) {
        int value = 0;
        GlxConfigInfo info;
        glXGetFBConfigAttrib(display, configs[i], GLX_DOUBLEBUFFER, &value);
        info.doubleBuffered = value != 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_RENDER_TYPE, &value);
        info.rgba = (value & GLX_RGBA_BIT) != 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_DRAWABLE_TYPE, &value);
        info.windowDrawable = (value & GLX_WINDOW_BIT) != 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_BUFFER_SIZE, &info.colourBits);
        glXGetFBConfigAttrib(display, configs[i], GLX_DEPTH_SIZE, &info.depthBits);
        glXGetFBConfigAttrib(display, configs[i], GLX_CONFIG_CAVEAT, &value);
        info.slowCaveat = value == GLX_SLOW_CONFIG;
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i])) {
            info.hasVisual = true;
            info.visualDepth = visual->depth;
            XFree(visual);
        }
        chooser.consider(i, info);
    }
    if (chooser.bestIndex >= 0) {
        chosen = configs[chooser.bestIndex];
        say("OpenGL config %d of %d chosen (score %d)", chooser.bestIndex, count, chooser.bestScore);
        XFree(configs);
        return true;
    }
    if (configs) XFree(configs);

    // Nothing qualified: let GLX pick for the fallback request (double-buffered RGBA, 16-bit depth).
    const int fallback[] = {GLX_DOUBLEBUFFER, True, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1,
                            GLX_BLUE_SIZE, 1, GLX_DEPTH_SIZE, 16, None};
    GLXFBConfig* picked = glXChooseFBConfig(display, screen, fallback, &count);
    if (!picked || count < 1) {
        if (picked) XFree(picked);
        return false;
    }
    chosen = picked[0];
    XFree(picked);
    say("OpenGL config chosen by GLX for the fallback request");
    return true;
}

bool X11Shell::createGlWindow(const ScreenRect& rect) {
    int glxMajor = 0;
    int glxMinor = 0;
    GLXFBConfig config = nullptr;
    if (!glXQueryVersion(display, &glxMajor, &glxMinor) || (glxMajor == 1 && glxMinor < 3) ||
        !chooseConfig(config)) {
        showCreateFailure("Sorry dude. Can't set the pixel format.");
        return false;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual) {
        showCreateFailure("Sorry dude. Can't set the pixel format.");
        return false;
    }

    // The visual's colormap plays the palette's part.
    colormap = XCreateColormap(display, hostWindow, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = BlackPixel(display, screen);
    // Inside a root window nothing may manage or decorate the show.
    attributes.override_redirect = options.mode == ShellMode::Embed ? True : False;
    beginTrap(display);
    glWindow = XCreateWindow(display, hostWindow, rect.x, rect.y,
                             static_cast<unsigned>(rect.width > 0 ? rect.width : 1),
                             static_cast<unsigned>(rect.height > 0 ? rect.height : 1), 0, visual->depth,
                             InputOutput, visual->visual,
                             CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
    XFree(visual);
    if (endTrap(display) || !glWindow) {
        glWindow = 0;
        showCreateFailure("Sorry dude. Can't create the window.");
        return false;
    }
    XStoreName(display, glWindow, kGlWindowTitle);
    XMapWindow(display, glWindow);
    if (options.mode == ShellMode::Embed && hostWindow == RootWindow(display, screen))
        XLowerWindow(display, glWindow);

    beginTrap(display);
    glDrawable = glXCreateWindow(display, config, glWindow, nullptr);
    if (endTrap(display) || !glDrawable) {
        glDrawable = 0;
        showCreateFailure("Sorry dude. Can't get the DC.");
        return false;
    }
    beginTrap(display);
    glContext = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (endTrap(display) || !glContext) {
        glContext = nullptr;
        showCreateFailure("Sorry dude. Can't get a rendering context.");
        return false;
    }
    beginTrap(display);
    const Bool current = glXMakeContextCurrent(display, glDrawable, glDrawable, glContext);
    if (endTrap(display) || !current) {
        showCreateFailure("Sorry dude. Can't activate the RC.");
        return false;
    }
    say("window 0x%lx in 0x%lx at %d,%d size %dx%d; %s", static_cast<unsigned long>(glWindow),
        static_cast<unsigned long>(hostWindow), rect.x, rect.y, rect.width, rect.height,
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool X11Shell::enableSwapControl() {
    const char* extensions = glXQueryExtensionsString(display, screen);
    bool asked = false;
    bool refused = false;
    // Some servers (Xvfb among them) advertise swap control and then refuse it with an X error:
    // any error means there is none.
    beginTrap(display);
    if (hasExtension(extensions, "GLX_EXT_swap_control")) {
        auto setInterval = glxFunction<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT");
        if (setInterval) {
            setInterval(display, glDrawable, 1);
            asked = true;
        }
    } else if (hasExtension(extensions, "GLX_MESA_swap_control")) {
        askOneFrameASwap(glxFunction<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA"), asked, refused);
    } else if (hasExtension(extensions, "GLX_SGI_swap_control")) {
        askOneFrameASwap(glxFunction<PFNGLXSWAPINTERVALSGIPROC>("glXSwapIntervalSGI"), asked, refused);
    }
    if (endTrap(display)) refused = true;
    return asked && !refused;
}

void X11Shell::startShow() {
    // Seeded once with the calendar time in whole seconds: every later draw comes from it.
    rng().seed(static_cast<uint32_t>(std::time(nullptr)));
    setupGlState();
    scene = new Scene();
    const bool allocated = scene->init(targetRect.width, targetRect.height, settings);
    setupViewport(targetRect.width, targetRect.height);
    if (options.showFps && !fps.create(display))
        std::fprintf(stderr, "emberspire: no \"fixed\" font for the frame rate\n");
    swapControl = enableSwapControl();
    say("swap control %s; frames every %.3f s", swapControl ? "on" : "not available",
        options.framePeriod(swapControl));
    clock.start();

    if (!allocated) {
        std::fprintf(stderr, "emberspire: not enough memory for the world\n");
    } else if (linuxPlatform.quitRequested) {
        const World* world = scene->world.get();
        const char* reason = world ? world->failure : nullptr;
        const char* cityReason = world && world->city ? world->city->failure : nullptr;
        std::fprintf(stderr, "emberspire: the show could not be loaded from %s: %s\n", settings.dataPath,
                     reason ? reason : (cityReason ? cityReason : "a pack file is missing or damaged"));
        if (reason && cityReason && cityReason != reason) std::fprintf(stderr, "emberspire: %s\n", cityReason);
    }
}

void X11Shell::frame() {
    const double delta = timing.step(clock.now());
    if (scene) {
        scene->advance(delta);
        scene->render();
    }
    if (options.showFps) fps.draw(clock.now(), targetRect.width, targetRect.height);
    glFlush();
    glXSwapBuffers(display, glDrawable);
}

void X11Shell::resize(int width, int height) {
    if (width == targetRect.width && height == targetRect.height) return;
    targetRect.width = width;
    targetRect.height = height;
    XResizeWindow(display, glWindow, static_cast<unsigned>(width > 0 ? width : 1),
                  static_cast<unsigned>(height > 0 ? height : 1));
    setupViewport(width, height);
    if (scene) {
        scene->width = width;
        scene->height = height;
    }
    say("resized to %dx%d", width, height);
}

// The screen's monitors changed: the full-screen host follows the root, the GL window its rectangle.
void X11Shell::relayout() {
    if (options.mode != ShellMode::FullScreen) return;
    XResizeWindow(display, hostWindow, static_cast<unsigned>(DisplayWidth(display, screen)),
                  static_cast<unsigned>(DisplayHeight(display, screen)));
    XSync(display, False);
    const ScreenRect rect = chooseRect();
    XMoveWindow(display, glWindow, rect.x, rect.y);
    targetRect.x = rect.x;
    targetRect.y = rect.y;
    resize(rect.width, rect.height);
}

void X11Shell::handle(const XEvent& event) {
    if (randrEventBase >= 0 && event.type == randrEventBase + RRScreenChangeNotify) {
        XRRUpdateConfiguration(const_cast<XEvent*>(&event));
        relayout();
        return;
    }
    switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == hostWindow && options.mode != ShellMode::FullScreen)
                resize(event.xconfigure.width, event.xconfigure.height);
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == hostWindow) {
                hostGone = true;
                quit = true;
            }
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == wmDelete) quit = true;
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
            if (options.mode == ShellMode::FullScreen && event.xvisibility.window == hostWindow &&
                event.xvisibility.state != VisibilityUnobscured)
                XRaiseWindow(display, hostWindow);
            break;
        case MotionNotify:
            if (options.mode != ShellMode::FullScreen) break;
            if (!pointerKnown) {
                pointerKnown = true;
                pointerX = event.xmotion.x_root;
                pointerY = event.xmotion.y_root;
            } else if (std::abs(event.xmotion.x_root - pointerX) +
                           std::abs(event.xmotion.y_root - pointerY) > kMotionTolerance) {
                quit = true;
            }
            break;
        default: break;
    }
}

void X11Shell::runLoop() {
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
    if (stopSignal) say("stopped by a signal");
    if (untrappedError && !hostGone) {
        // Drawing into a window that was just destroyed fails before its DestroyNotify arrives.
        XWindowAttributes attributes = {};
        beginTrap(display);
        const Status alive = XGetWindowAttributes(display, hostWindow, &attributes);
        if (endTrap(display) || !alive) hostGone = true;
    }
    if (hostGone) {
        say("the window was destroyed");
    } else if (untrappedError) {
        std::fprintf(stderr, "emberspire: X error: %s\n", untrappedText);
    }
}

void X11Shell::teardown() {
    if (!display) return;
    // A host destroyed under us took our windows with it; the X errors that follow are expected.
    beginTrap(display);
    if (scene) {
        scene->shutdown();
        delete scene;
        scene = nullptr;
        say("scene shut down");
    }
    fps.release(display);
    glXMakeContextCurrent(display, None, None, nullptr);
    say("context released");
    if (glDrawable) glXDestroyWindow(display, glDrawable);
    glDrawable = 0;
    if (glContext) glXDestroyContext(display, glContext);
    glContext = nullptr;
    say("context deleted");
    if (glWindow && !hostGone) XDestroyWindow(display, glWindow);
    glWindow = 0;
    if (colormap) XFreeColormap(display, colormap);
    colormap = 0;
    say("OpenGL window destroyed");
    if (grabbedKeyboard) XUngrabKeyboard(display, CurrentTime);
    if (grabbedPointer) XUngrabPointer(display, CurrentTime);
    if (ownsHost && hostWindow) XDestroyWindow(display, hostWindow);
    hostWindow = 0;
    if (blankCursor) XFreeCursor(display, blankCursor);
    blankCursor = 0;
    endTrap(display);
    XCloseDisplay(display);
    display = nullptr;
    say("display closed");
}

int run(X11Shell& shell) {
    if (!shell.openDisplay()) return 1;
    if (!shell.chooseHost()) {
        shell.teardown();
        return 1;
    }
    shell.targetRect = shell.chooseRect();
    // A failure here has shown its message; the process ends without releasing anything.
    if (!shell.createGlWindow(shell.targetRect)) std::exit(1);
    shell.startShow();
    const bool failed = shell.linuxPlatform.quitRequested;
    if (!failed) shell.runLoop();
    shell.teardown();
    return failed || (untrappedError && !shell.hostGone) ? 1 : 0;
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
