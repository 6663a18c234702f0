#include "shell/x11/X11Host.h"

#include "shell/linux/ShellLog.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shell/x11/X11ErrorTrap.h"
#include "shell/x11/X11Monitors.h"

namespace es {

namespace {

constexpr const char* kProgramName = "Emberspire";
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kGrabAttempts = 20;

// The window XScreenSaver and xsecurelock name in the environment, 0 when none. A value that is
// no window id is said once and drawn on the root instead, as other hacks do.
unsigned long environmentWindow() {
    unsigned long id = 0;
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (!text) return 0;
    if (parseWindowId(text, id)) return id;
    ShellLog::error(
        "XSCREENSAVER_WINDOW=\"%s\" is not a window id; drawing on the root "
        "window",
        text);
    return 0;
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
            if (XGetWindowProperty(display, children[i], vroot, 0, 1, False, XA_WINDOW, &type,
                                   &format, &items, &after, &data) == Success &&
                type == XA_WINDOW && format == 32 && items == 1 && data)
                found = *reinterpret_cast<Window*>(data);
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

bool X11Host::openDisplay(const ShellOptions& options) {
    display = XOpenDisplay(options.display.empty() ? nullptr : options.display.c_str());
    if (!display) {
        const char* name =
            options.display.empty() ? std::getenv("DISPLAY") : options.display.c_str();
        ShellLog::error("cannot open the X display %s", name ? name : "(unset)");
        return false;
    }
    installErrorTrap();
    screen = DefaultScreen(display);
    int errorBase = 0;
    if (!XRRQueryExtension(display, &randrEventBase, &errorBase)) randrEventBase = -1;
    return true;
}

bool X11Host::createWindow(int x, int y, int width, int height, bool fullScreen, bool placed) {
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.override_redirect = fullScreen ? True : False;
    attributes.event_mask =
        KeyPressMask | StructureNotifyMask |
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
    window = XCreateWindow(display, root, x, y, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                           CopyFromParent, mask, &attributes);
    if (endTrap(display) || !window) {
        window = 0;
        showCreateFailure("Sorry dude. Can't create the window.");
        return false;
    }
    owned = true;

    XStoreName(display, window, kProgramName);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, netName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kProgramName),
                    static_cast<int>(std::strlen(kProgramName)));
    XClassHint classHint = {};
    classHint.res_name = const_cast<char*>("emberspire");
    classHint.res_class = const_cast<char*>(kProgramName);
    XSetClassHint(display, window, &classHint);
    wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &wmDelete, 1);
    if (placed) {
        XSizeHints hints = {};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = width;
        hints.height = height;
        XSetWMNormalHints(display, window, &hints);
    }
    XMapRaised(display, window);
    return true;
}

void X11Host::grabInput() {
    // Another program (a menu, a drag) may hold a grab for a moment.
    for (int attempt = 0; attempt < kGrabAttempts && !(grabbedKeyboard && grabbedPointer);
         ++attempt) {
        if (!grabbedKeyboard)
            grabbedKeyboard = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync,
                                            CurrentTime) == GrabSuccess;
        if (!grabbedPointer)
            grabbedPointer =
                XGrabPointer(display, window, True, ButtonPressMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, blankCursor,
                             CurrentTime) == GrabSuccess;
        if (!(grabbedKeyboard && grabbedPointer)) {
            const timespec wait = {0, 50 * 1000 * 1000};
            nanosleep(&wait, nullptr);
        }
    }
    if (!grabbedKeyboard || !grabbedPointer)
        ShellLog::error("could not grab the %s; input elsewhere will not end the show",
                        grabbedKeyboard ? "pointer" : "keyboard");
    Window rootReturn = 0;
    Window child = 0;
    int winX = 0;
    int winY = 0;
    unsigned int buttons = 0;
    pointerKnown = XQueryPointer(display, window, &rootReturn, &child, &pointerX, &pointerY, &winX,
                                 &winY, &buttons);
}

bool X11Host::choose(const ShellOptions& options, const ShellLog& log) {
    const Window root = RootWindow(display, screen);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    switch (options.mode) {
        case ShellMode::Window: {
            int x = 0;
            int y = 0;
            unsigned int width = kDefaultWidth;
            unsigned int height = kDefaultHeight;
            if (options.hasGeometry) {
                const int flags = XParseGeometry(options.geometry.c_str(), &x, &y, &width, &height);
                // No window is larger than the screen it stands on.
                const unsigned maxWidth = static_cast<unsigned>(screenWidth);
                const unsigned maxHeight = static_cast<unsigned>(screenHeight);
                if (width > maxWidth || height > maxHeight) {
                    ShellLog::error(
                        "a %ux%u window does not fit the %ux%u screen; it is "
                        "made to fit",
                        width, height, maxWidth, maxHeight);
                    width = std::min(width, maxWidth);
                    height = std::min(height, maxHeight);
                }
                if (flags & XNegative) x += screenWidth - static_cast<int>(width);
                if (flags & YNegative) y += screenHeight - static_cast<int>(height);
            }
            preview = true;
            return createWindow(x, y, static_cast<int>(width), static_cast<int>(height), false,
                                options.hasGeometry);
        }
        case ShellMode::FullScreen: {
            if (!createWindow(0, 0, screenWidth, screenHeight, true, false)) return false;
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
    window = id ? static_cast<Window>(id) : virtualRoot(display, screen);
    preview = true;
    // Listen before measuring, so a resize in between is not missed.
    beginTrap(display);
    XSelectInput(display, window, StructureNotifyMask);
    XWindowAttributes attributes = {};
    const Status ok = XGetWindowAttributes(display, window, &attributes);
    if (endTrap(display) || !ok) {
        ShellLog::error("0x%lx is not a window", static_cast<unsigned long>(window));
        window = 0;
        return false;
    }
    log.say("drawing inside 0x%lx", static_cast<unsigned long>(window));
    if (window == root && randrEventBase >= 0)
        XRRSelectInput(display, root, RRScreenChangeNotifyMask);
    return true;
}

ScreenRect X11Host::glRect(bool allMonitors) {
    XWindowAttributes attributes = {};
    beginTrap(display);
    XGetWindowAttributes(display, window, &attributes);
    endTrap(display);
    if (preview) return ScreenRect{0, 0, attributes.width, attributes.height};
    // The full-screen host covers the virtual screen from the screen origin.
    const MonitorLayout layout = queryMonitorLayout(display, screen);
    return chooseGlWindowRect(layout, false, attributes.width, attributes.height, allMonitors, 0,
                              0);
}

void X11Host::coverScreen() {
    XResizeWindow(display, window, static_cast<unsigned>(DisplayWidth(display, screen)),
                  static_cast<unsigned>(DisplayHeight(display, screen)));
    XSync(display, False);
}

bool X11Host::vanished() {
    if (gone) return true;
    XWindowAttributes attributes = {};
    beginTrap(display);
    const Status alive = XGetWindowAttributes(display, window, &attributes);
    if (endTrap(display) || !alive) gone = true;
    return gone;
}

void X11Host::release() {
    if (!display) return;
    if (grabbedKeyboard) XUngrabKeyboard(display, CurrentTime);
    grabbedKeyboard = false;
    if (grabbedPointer) XUngrabPointer(display, CurrentTime);
    grabbedPointer = false;
    if (owned && window) XDestroyWindow(display, window);
    window = 0;
    owned = false;
    if (blankCursor) XFreeCursor(display, blankCursor);
    blankCursor = 0;
}

void X11Host::closeDisplay() {
    if (display) XCloseDisplay(display);
    display = nullptr;
}

}  // namespace es
