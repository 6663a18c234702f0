#include "shell/x11/GlxWindow.h"

#include <GL/gl.h>

#include <cstring>

#include "shell/x11/GlxConfigChoice.h"
#include "shell/x11/X11ErrorTrap.h"

namespace es {

namespace {

constexpr const char* kGlWindowTitle = "Emberspire OpenGL";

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

// Whether `config` is among the `count` configs of `list`; every config when the list is empty,
// as when GLX could not make it.
bool listed(GLXFBConfig config, const GLXFBConfig* list, int count) {
    if (!list || count < 1) return true;
    for (int i = 0; i < count; ++i) {
        if (list[i] == config) return true;
    }
    return false;
}

bool chooseConfig(Display* display, int screen, int samples, GLXFBConfig& chosen,
                  const ShellLog& log) {
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    // Only the double-buffered RGBA window configs, which GLX finds in one pass, are asked about
    // (see below); the walk keeps the whole list's order, on which ties depend. Stereo and
    // transparent configs stay in; overlay planes (a level other than 0) are left out.
    const int usable[] = {GLX_DOUBLEBUFFER,
                          True,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_STEREO,
                          static_cast<int>(GLX_DONT_CARE),
                          GLX_TRANSPARENT_TYPE,
                          static_cast<int>(GLX_DONT_CARE),
                          None};
    int usableCount = 0;
    GLXFBConfig* usableConfigs = glXChooseFBConfig(display, screen, usable, &usableCount);
    GlxConfigChooser chooser;
    chooser.wantedSamples = samples;
    for (int i = 0; configs && i < count; ++i) {
        if (!listed(configs[i], usableConfigs, usableCount)) continue;
        // Mesa finds the config along a list of every config for each question (hundreds on a
        // software renderer), so the answers that rule most configs out come first, and a config
        // that can no longer win is left at once: consider would refuse it all the same.
        int value = 0;
        GlxConfigInfo info;
        glXGetFBConfigAttrib(display, configs[i], GLX_DOUBLEBUFFER, &value);
        info.doubleBuffered = value != 0;
        if (!info.doubleBuffered) continue;
        glXGetFBConfigAttrib(display, configs[i], GLX_BUFFER_SIZE, &info.colourBits);
        glXGetFBConfigAttrib(display, configs[i], GLX_DEPTH_SIZE, &info.depthBits);
        glXGetFBConfigAttrib(display, configs[i], GLX_CONFIG_CAVEAT, &value);
        info.slowCaveat = value == GLX_SLOW_CONFIG;
        glXGetFBConfigAttrib(display, configs[i], GLX_SAMPLE_BUFFERS, &value);
        if (value > 0) glXGetFBConfigAttrib(display, configs[i], GLX_SAMPLES, &info.samples);
        if (!chooser.beats(info)) continue;
        glXGetFBConfigAttrib(display, configs[i], GLX_RENDER_TYPE, &value);
        info.rgba = (value & GLX_RGBA_BIT) != 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_DRAWABLE_TYPE, &value);
        info.windowDrawable = (value & GLX_WINDOW_BIT) != 0;
        if (!chooser.mayTake(info)) continue;
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i])) {
            info.hasVisual = true;
            info.visualDepth = visual->depth;
            XFree(visual);
        }
        chooser.consider(i, info);
    }
    if (usableConfigs) XFree(usableConfigs);
    if (chooser.bestIndex >= 0) {
        chosen = configs[chooser.bestIndex];
        log.say("OpenGL config %d of %d chosen (score %d, %d samples per pixel)", chooser.bestIndex,
                count, chooser.bestScore, chooser.bestSamples);
        XFree(configs);
        return true;
    }
    if (configs) XFree(configs);

    // Nothing qualified: let GLX pick for the fallback request (double-buffered RGBA, 16-bit
    // depth).
    const int fallback[] = {GLX_DOUBLEBUFFER,
                            True,
                            GLX_RENDER_TYPE,
                            GLX_RGBA_BIT,
                            GLX_DRAWABLE_TYPE,
                            GLX_WINDOW_BIT,
                            GLX_RED_SIZE,
                            1,
                            GLX_GREEN_SIZE,
                            1,
                            GLX_BLUE_SIZE,
                            1,
                            GLX_DEPTH_SIZE,
                            16,
                            None};
    GLXFBConfig* picked = glXChooseFBConfig(display, screen, fallback, &count);
    if (!picked || count < 1) {
        if (picked) XFree(picked);
        return false;
    }
    chosen = picked[0];
    XFree(picked);
    log.say("OpenGL config chosen by GLX for the fallback request");
    return true;
}

unsigned int side(int length) { return static_cast<unsigned>(length > 0 ? length : 1); }

}  // namespace

bool GlxWindow::create(Display* x, int screen, Window host, const ScreenRect& rect, bool override,
                       bool lowered, int samples, const ShellLog& log) {
    display = x;
    int glxMajor = 0;
    int glxMinor = 0;
    GLXFBConfig config = nullptr;
    if (!glXQueryVersion(display, &glxMajor, &glxMinor) || (glxMajor == 1 && glxMinor < 3) ||
        !chooseConfig(display, screen, samples, config, log)) {
        showCreateFailure("Sorry dude. Can't set the pixel format.");
        return false;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual) {
        showCreateFailure("Sorry dude. Can't set the pixel format.");
        return false;
    }

    // The visual's colormap plays the palette's part.
    colormap = XCreateColormap(display, host, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.override_redirect = override ? True : False;
    beginTrap(display);
    window =
        XCreateWindow(display, host, rect.x, rect.y, side(rect.width), side(rect.height), 0,
                      visual->depth, InputOutput, visual->visual,
                      CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
    XFree(visual);
    if (endTrap(display) || !window) {
        window = 0;
        showCreateFailure("Sorry dude. Can't create the window.");
        return false;
    }
    XStoreName(display, window, kGlWindowTitle);
    XMapWindow(display, window);
    if (lowered) XLowerWindow(display, window);

    beginTrap(display);
    drawable = glXCreateWindow(display, config, window, nullptr);
    if (endTrap(display) || !drawable) {
        drawable = 0;
        showCreateFailure("Sorry dude. Can't get the DC.");
        return false;
    }
    beginTrap(display);
    context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (endTrap(display) || !context) {
        context = nullptr;
        showCreateFailure("Sorry dude. Can't get a rendering context.");
        return false;
    }
    beginTrap(display);
    const Bool current = glXMakeContextCurrent(display, drawable, drawable, context);
    if (endTrap(display) || !current) {
        showCreateFailure("Sorry dude. Can't activate the RC.");
        return false;
    }
    log.say("window 0x%lx in 0x%lx at %d,%d size %dx%d; %s", static_cast<unsigned long>(window),
            static_cast<unsigned long>(host), rect.x, rect.y, rect.width, rect.height,
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool GlxWindow::enableSwapControl(int screen) {
    const char* extensions = glXQueryExtensionsString(display, screen);
    bool asked = false;
    bool refused = false;
    // Some servers (Xvfb among them) advertise swap control and then refuse it with an X error:
    // any error means there is none.
    beginTrap(display);
    if (hasExtension(extensions, "GLX_EXT_swap_control")) {
        auto setInterval = glxFunction<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT");
        if (setInterval) {
            setInterval(display, drawable, 1);
            asked = true;
        }
    } else if (hasExtension(extensions, "GLX_MESA_swap_control")) {
        askOneFrameASwap(glxFunction<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA"), asked,
                         refused);
    } else if (hasExtension(extensions, "GLX_SGI_swap_control")) {
        askOneFrameASwap(glxFunction<PFNGLXSWAPINTERVALSGIPROC>("glXSwapIntervalSGI"), asked,
                         refused);
    }
    if (endTrap(display)) refused = true;
    return asked && !refused;
}

void GlxWindow::resize(int width, int height) {
    XResizeWindow(display, window, side(width), side(height));
}

void GlxWindow::present() { glXSwapBuffers(display, drawable); }

void GlxWindow::release(bool hostGone, const ShellLog& log) {
    if (!display) return;
    glXMakeContextCurrent(display, None, None, nullptr);
    log.say("context released");
    if (drawable) glXDestroyWindow(display, drawable);
    drawable = 0;
    if (context) glXDestroyContext(display, context);
    context = nullptr;
    log.say("context deleted");
    if (window && !hostGone) XDestroyWindow(display, window);
    window = 0;
    if (colormap) XFreeColormap(display, colormap);
    colormap = 0;
    log.say("OpenGL window destroyed");
    display = nullptr;
}

}  // namespace es
