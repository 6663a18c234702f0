/* The floor under the saver's start-up, for bench/startup.sh: the least a GLX program does before
 * its first frame is on the screen. It opens the display, picks a double-buffered RGBA config with
 * a depth buffer, maps a window over the whole screen, makes a context current, then clears and
 * swaps until it is killed. The preloaded swap counter times the first swap. */
#include <GL/gl.h>
#include <GL/glx.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first-swap: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int wanted[] = {GLX_DOUBLEBUFFER,
                          True,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_RED_SIZE,
                          8,
                          GLX_GREEN_SIZE,
                          8,
                          GLX_BLUE_SIZE,
                          8,
                          GLX_DEPTH_SIZE,
                          24,
                          None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
    if (!configs || count < 1) {
        fprintf(stderr, "first-swap: no suitable GLX config\n");
        return 1;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
    if (!visual) {
        fprintf(stderr, "first-swap: the GLX config has no visual\n");
        return 1;
    }
    const Window parent = RootWindow(display, screen);
    XSetWindowAttributes attributes;
    memset(&attributes, 0, sizeof attributes);
    attributes.colormap = XCreateColormap(display, parent, visual->visual, AllocNone);
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, parent, 0, 0, (unsigned)DisplayWidth(display, screen),
                      (unsigned)DisplayHeight(display, screen), 0, visual->depth, InputOutput,
                      visual->visual, CWColormap | CWOverrideRedirect, &attributes);
    XMapWindow(display, window);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, NULL, True);
    if (!context || !glXMakeCurrent(display, window, context)) {
        fprintf(stderr, "first-swap: cannot make a GLX context current\n");
        return 1;
    }
    for (;;) {
        glClearColor(0.1f, 0.1f, 0.1f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glXSwapBuffers(display, window);
    }
}
