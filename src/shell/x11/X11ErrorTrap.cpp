#include "shell/x11/X11ErrorTrap.h"

#include <cstdio>

namespace es {

namespace {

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
        std::snprintf(untrappedText, sizeof untrappedText, "%s (request %d.%d)", text,
                      event->request_code, event->minor_code);
    }
    untrappedError = true;
    return 0;
}

}  // namespace

void installErrorTrap() { XSetErrorHandler(onX11Error); }

void beginTrap(Display* display) {
    XSync(display, False);
    trapping = true;
    trappedError = 0;
}

int endTrap(Display* display) {
    XSync(display, False);
    trapping = false;
    return trappedError;
}

bool untrappedErrorSeen() { return untrappedError; }

const char* untrappedErrorText() { return untrappedText; }

}  // namespace es
