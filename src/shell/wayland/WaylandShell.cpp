#include "shell/wayland/WaylandShell.h"

#include "shell/common/DrawableLimit.h"
#include "shell/linux/FramePacer.h"
#include "shell/linux/LinuxSession.h"
#include "shell/linux/PackReadAhead.h"
#include "shell/linux/RendererKind.h"
#include "shell/linux/RunOptions.h"
#include "shell/linux/ShellLog.h"
#include "shell/linux/ShowLifecycle.h"
#include "shell/linux/StopSignal.h"
#include "shell/wayland/EglWindowContext.h"
#include "shell/wayland/FpsText.h"
#include "shell/wayland/OutputLayout.h"
#include "shell/wayland/ProtocolObject.h"
#include "shell/wayland/ShowSurface.h"
#include "shell/wayland/SpanTarget.h"
#include "shell/wayland/WaylandInput.h"
#include "shell/wayland/WaylandOutput.h"

#include <GL/gl.h>
#include <poll.h>
#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace es {

namespace {

constexpr const char* kTitle = "Emberspire";
constexpr const char* kAppId = "emberspire";
constexpr int32_t kDefaultWidth = 800;
constexpr int32_t kDefaultHeight = 600;
// How long the compositor may take to answer one round trip while the show starts.
constexpr double kAnswerSeconds = 3.0;
constexpr const char* kTooLarge = "surface is more than OpenGL and the outputs allow";

}  // namespace

struct WaylandShell {
    const ShellOptions& options;
    LinuxSession& session;
    bool fullScreen = false;

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    WaylandInput input;
    std::vector<WaylandOutput*> outputs;
    std::vector<ShowSurface*> surfaces;

    EglWindowContext egl;
    DrawableLimit contextLimit{INT32_MAX, INT32_MAX};  // none until the context is made
    // The size last said to be cut: the compositor configures again on every change.
    int32_t cutWidth = 0;
    int32_t cutHeight = 0;
    ShowLifecycle show;
    PackReadAhead readAhead;  // from the compositor's answer to the show's start
    bool showStarted = false;
    SpanTarget span;
    bool spanning = false;    // draws through the span target
    int32_t samples = 0;      // per pixel of the span target
    bool software = false;    // the context draws with a software renderer
    bool recordLost = false;  // the trace or the frame deltas could not all be written
    FpsText fpsText;
    bool compositorGone = false;
    bool failed = false;

    WaylandShell(const ShellOptions& o, LinuxSession& s) : options(o), session(s) {
        log.verbose = o.verbose;
    }

    ShellLog log;
    bool ending() const { return input.quit || compositorGone || failed || session.stopping(); }

    bool connect();
    void bindGlobal(uint32_t name, const char* interface, uint32_t version);
    void removeGlobal(uint32_t name);
    void outputChanged(WaylandOutput& output);
    bool createWindow();
    void createOutputSurface(WaylandOutput& output);
    SurfaceRoles roles() const;
    void sizeBuffer(ShowSurface& surface);
    void destroySurface(ShowSurface*& surface);
    void settle();
    void relayout();
    bool start();
    bool frameDue() const;
    void frame();
    void present(ShowSurface& surface);
    void drawFps(ShowSurface& surface, int32_t width, int32_t height);
    void drawBlack(ShowSurface& surface);
    bool wait(int timeoutMilliseconds);
    bool roundtrip();
    void runLoop();
    void teardown();
};

namespace {

// The compositor's listeners. Each is filled by name: later protocol versions add members whose
// events the versions bound here never send.

void onPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener wmBaseListener = {onPing};

// The window's size from --geometry WxH (Wayland lets no client place its window).
bool askedSize(const ShellOptions& options, int32_t& width, int32_t& height) {
    int asked[2] = {0, 0};
    if (!options.hasGeometry ||
        std::sscanf(options.geometry.c_str(), "%dx%d", &asked[0], &asked[1]) != 2 ||
        asked[0] <= 0 || asked[1] <= 0)
        return false;
    width = asked[0];
    height = asked[1];
    return true;
}

void onGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    static_cast<WaylandShell*>(data)->bindGlobal(name, interface, version);
}

void onGlobalRemove(void* data, wl_registry*, uint32_t name) {
    static_cast<WaylandShell*>(data)->removeGlobal(name);
}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

void outputChangedOf(void* owner, WaylandOutput& output) {
    static_cast<WaylandShell*>(owner)->outputChanged(output);
}

bool surfaceOrigin(void* owner, wl_surface* surface, double& x, double& y) {
    for (ShowSurface* s : static_cast<WaylandShell*>(owner)->surfaces) {
        if (s->surface != surface) continue;
        x = s->output ? s->output->rect.x : 0.0;
        y = s->output ? s->output->rect.y : 0.0;
        return true;
    }
    return false;
}

template <typename Proxy>
Proxy* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
            uint32_t wanted) {
    return static_cast<Proxy*>(
        wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

void WaylandShell::bindGlobal(uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wmBase = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(wmBase, &wmBaseListener, this);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        layerShell =
            bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        decorations = bind<zxdg_decoration_manager_v1>(
            registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        outputManager = bind<zxdg_output_manager_v1>(registry, name,
                                                     &zxdg_output_manager_v1_interface, version, 3);
        for (WaylandOutput* output : outputs) output->watch(outputManager);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !input.seat) {
        input.bindSeat(bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        WaylandOutput* output = new WaylandOutput();
        output->changed = outputChangedOf;
        output->owner = this;
        output->bind(registry, name, version);
        output->watch(outputManager);
        outputs.push_back(output);
    }
}

void WaylandShell::removeGlobal(uint32_t name) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        WaylandOutput* output = outputs[i];
        if (output->name != name) continue;
        log.say("output %u removed", name);
        destroySurface(output->surface);
        output->release();
        delete output;
        outputs.erase(outputs.begin() + static_cast<long>(i));
        relayout();
        return;
    }
}

void WaylandShell::outputChanged(WaylandOutput& output) {
    log.say("output %u at %d,%d size %dx%d", output.name, output.rect.x, output.rect.y,
            output.rect.width, output.rect.height);
    if (fullScreen && !output.surface && egl.context != EGL_NO_CONTEXT) createOutputSurface(output);
    if (output.surface && output.surface->configured && output.surface->scale != output.scale)
        sizeBuffer(*output.surface);
    relayout();
}

bool WaylandShell::connect() {
    display = wl_display_connect(nullptr);
    if (!display) return false;
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, this);
    // The globals, then the outputs' and the seat's first events.
    if (!roundtrip() || !roundtrip()) return false;
    if (!compositor || !wmBase) {
        ShellLog::error("the Wayland compositor offers no %s",
                        compositor ? "xdg_wm_base (xdg-shell)" : "wl_compositor");
        return false;
    }
    input.fullScreen = fullScreen;
    input.surfaceOrigin = surfaceOrigin;
    input.owner = this;
    return true;
}

SurfaceRoles WaylandShell::roles() const {
    SurfaceRoles roles;
    roles.compositor = compositor;
    roles.wmBase = wmBase;
    roles.layerShell = layerShell;
    roles.decorations = decorations;
    return roles;
}

bool WaylandShell::createWindow() {
    ShowSurface* surface = new ShowSurface();
    surfaces.push_back(surface);
    if (!askedSize(options, surface->fallbackWidth, surface->fallbackHeight)) {
        surface->fallbackWidth = kDefaultWidth;
        surface->fallbackHeight = kDefaultHeight;
    }
    surface->create(roles(), nullptr, kTitle, kAppId);
    return true;
}

void WaylandShell::createOutputSurface(WaylandOutput& output) {
    ShowSurface* surface = new ShowSurface();
    output.surface = surface;
    surfaces.push_back(surface);
    surface->create(roles(), &output, kTitle, kAppId);
    log.say("surface on output %u (%s)", output.name,
            surface->layer ? "layer shell" : "full-screen toplevel");
}

// The buffer at the output's scale, so that a high-density output gets every pixel drawn; but no
// larger than the context can draw, nor than any output has pixels to show (a fractional scale
// far below 1 configures surfaces larger than the software renderer survives). The larger side
// of each mode stands for both, whatever the output's rotation.
void WaylandShell::sizeBuffer(ShowSurface& surface) {
    const bool scalable =
        wl_compositor_get_version(compositor) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
    surface.scale = !scalable ? 1 : surface.output ? surface.output->scale : surface.windowScale;
    int32_t pixels = 0;
    for (const WaylandOutput* output : outputs)
        pixels = std::max({pixels, output->modeWidth, output->modeHeight});
    const DrawableLimit limit = pixels > 0 ? contextLimit.within(pixels, pixels) : contextLimit;
    const int32_t width = surface.width * surface.scale;
    const int32_t height = surface.height * surface.scale;
    surface.bufferWidth = width;
    surface.bufferHeight = height;
    if (width == cutWidth && height == cutHeight) {
        limit.clamp(surface.bufferWidth, surface.bufferHeight);
    } else if (clampDrawable(limit, surface.bufferWidth, surface.bufferHeight, kTooLarge)) {
        cutWidth = width;
        cutHeight = height;
    }
    if (!surface.sizeBuffer(egl, scalable)) {
        ShellLog::error("EGL cannot draw on the surface (0x%x)", eglGetError());
        failed = true;
        return;
    }
    log.say("surface configured to %dx%d at scale %d", surface.width, surface.height,
            surface.scale);
}

void WaylandShell::destroySurface(ShowSurface*& surface) {
    ShowSurface* gone = surface;
    if (!gone) return;
    surface = nullptr;
    surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), gone), surfaces.end());
    if (gone->output) gone->output->surface = nullptr;
    gone->destroy(egl);
    delete gone;
}

// Acts on what the surfaces' listeners marked: closed surfaces go, resized ones get their buffers,
// the window follows the scale of the output it entered; then the layout, once.
void WaylandShell::settle() {
    bool changed = false;
    for (size_t i = surfaces.size(); i-- > 0;) {
        ShowSurface* surface = surfaces[i];
        if (surface->closeAsked) input.quit = true;
        surface->closeAsked = false;
        if (surface->closed) {
            destroySurface(surface);
            changed = true;
            continue;
        }
        if (surface->entered) {
            for (const WaylandOutput* output : outputs) {
                if (output->output != surface->entered || output->scale == surface->windowScale)
                    continue;
                surface->windowScale = output->scale;
                if (surface->configured) surface->resized = true;
            }
            surface->entered = nullptr;
        }
        if (surface->resized) {
            surface->resized = false;
            sizeBuffer(*surface);
            changed = true;
        }
    }
    if (changed) relayout();
}

// The outputs or the window changed: which surface shows which part of the view, and the view, in
// buffer pixels. Outputs of mixed scales span as if each pixel were the same size.
void WaylandShell::relayout() {
    std::vector<ScreenRect> places;
    std::vector<ShowSurface*> placed;
    for (ShowSurface* surface : surfaces) {
        if (!surface->configured) continue;
        const int32_t scale = surface->scale;
        ScreenRect place{0, 0, surface->bufferWidth, surface->bufferHeight};
        if (surface->output) {
            place.x = surface->output->rect.x * scale;
            place.y = surface->output->rect.y * scale;
        }
        places.push_back(place);
        placed.push_back(surface);
    }
    const bool allOutputs = !fullScreen || session.allMonitors;
    int showing = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        const ScreenRect part = outputPart(places, static_cast<int>(i), allOutputs);
        ShowSurface& surface = *placed[i];
        surface.part = part;
        if (surface.drawsShow()) ++showing;
        // A black surface is drawn again after any change: it may have a new size.
        if (!surface.drawsShow()) surface.needsBlack = true;
    }
    const ScreenRect view = showView(places, allOutputs);
    if (!showStarted || view.width <= 0 || view.height <= 0) return;
    // Multisampled, the show draws through the span target even on one surface: the surfaces'
    // own configs stay as they are, and the copy to each resolves the samples.
    spanning = showing > 1 || samples > 0;
    if (egl.makeCurrent(EGL_NO_SURFACE)) {
        show.reshape(view.width, view.height);
        if (spanning && !span.resize(view.width, view.height, samples)) {
            if (samples > 0) {
                ShellLog::error(
                    "OpenGL has no %dx%d framebuffer with %d samples per pixel; "
                    "drawing without multisampling",
                    view.width, view.height, samples);
                samples = 0;
            } else {
                ShellLog::error(
                    "OpenGL has no framebuffer of %dx%d to span the outputs; "
                    "showing the primary output only",
                    view.width, view.height);
                session.allMonitors = false;
            }
            relayout();
            return;
        }
        if (!spanning) span.release();
    }
    log.say("view %dx%d over %d surface%s", view.width, view.height, showing,
            showing == 1 ? "" : "s");
}

bool WaylandShell::start() {
    if (!egl.create(display, options.verbose)) return false;
    // Current without a surface, to say its limit before any buffer is made.
    if (!egl.makeCurrent(EGL_NO_SURFACE)) {
        ShellLog::error("EGL cannot make the OpenGL context current (0x%x)", eglGetError());
        return false;
    }
    contextLimit = DrawableLimit::ofContext();
    if (fullScreen) {
        if (!layerShell) log.say("no layer shell: full-screen toplevels instead");
        for (WaylandOutput* output : outputs)
            if (output->done && !output->surface) createOutputSurface(*output);
    } else {
        createWindow();
    }
    if (!roundtrip()) return false;
    settle();
    if (!egl.makeCurrent(EGL_NO_SURFACE)) return false;
    software = currentRendererKind() == RendererKind::Software;
    log.say("%s (%s)", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            software ? "software" : "hardware");
    samples = samplesFor(options.run.askedSamples(session.samples), currentRendererKind());
    log.say("%d samples per pixel", samples);
    // The view's real size follows from the layout below.
    if (!show.start(kDefaultWidth, kDefaultHeight, session.settings, session.platform,
                    options.run.seedOrTime(), readAhead.finish()))
        return false;
    showStarted = true;
    if (options.showFps && !fpsText.create())
        ShellLog::error("no monospace font for the frame rate");
    relayout();
    return !failed;
}

bool WaylandShell::frameDue() const {
    for (const ShowSurface* surface : surfaces)
        if (surface->drawsShow() && surface->ready()) return true;
    return false;
}

void WaylandShell::present(ShowSurface& surface) {
    // The callback goes with the commit the swap makes.
    surface.requestFrame();
    if (!egl.swap(surface.eglSurface)) {
        ShellLog::error("EGL cannot show the frame (0x%x)", eglGetError());
        failed = true;
    }
}

void WaylandShell::frame() {
    ShowSurface* first = nullptr;
    for (ShowSurface* surface : surfaces)
        if (surface->drawsShow() && surface->ready() && !first) first = surface;
    if (!first || !egl.makeCurrent(first->eglSurface)) return;
    if (spanning) span.bind();
    // The first surface the context is made current on sets the viewport to that surface's size.
    glViewport(0, 0, show.width, show.height);
    show.frame();
    if (!spanning) {
        drawFps(*first, show.width, show.height);
        present(*first);
        return;
    }
    for (ShowSurface* surface : surfaces) {
        if (!surface->drawsShow() || !surface->ready() || !egl.makeCurrent(surface->eglSurface))
            continue;
        span.present(surface->part);
        drawFps(*surface, surface->part.width, surface->part.height);
        present(*surface);
    }
}

// Each surface counts the frames it shows and puts the figure in its own corner.
void WaylandShell::drawFps(ShowSurface& surface, int32_t width, int32_t height) {
    if (!options.showFps || !fpsText.face) return;
    if (surface.fps.counter.count(show.clock.now())) {
        fpsText.set(surface.fps);
        log.say("%s on the %dx%d surface", surface.fps.counter.text, surface.width, surface.height);
    }
    surface.fps.draw(ScreenRect{0, 0, width, height}, width, height);
}

// Waits while the surface's last frame of the show is still on its way.
void WaylandShell::drawBlack(ShowSurface& surface) {
    if (!surface.ready() || !egl.makeCurrent(surface.eglSurface)) return;
    surface.needsBlack = false;
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    if (!egl.swap(surface.eglSurface)) failed = true;
}

// Waits for the compositor, a signal or the timeout (-1: none), reading what the compositor sent.
// False once the compositor has gone.
bool WaylandShell::wait(int timeoutMilliseconds) {
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) return false;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd waits[2] = {{wl_display_get_fd(display), POLLIN, 0}, {StopSignal::fd(), POLLIN, 0}};
    if (poll(waits, 2, timeoutMilliseconds) < 0 && errno != EINTR) {
        wl_display_cancel_read(display);
        return false;
    }
    if (waits[0].revents & (POLLIN | POLLERR | POLLHUP)) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) >= 0;
}

namespace {

void onSyncDone(void* data, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener syncListener = {onSyncDone};

}  // namespace

// A round trip that a stop signal ends at once and that gives up, saying so, when the compositor
// has not answered within kAnswerSeconds: a hung compositor must not leave a saver that cannot be
// stopped. False then, or when the compositor has gone.
bool WaylandShell::roundtrip() {
    bool answered = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &syncListener, &answered);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kAnswerSeconds);
    while (!answered && !StopSignal::raised()) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0.0) {
            ShellLog::error("the Wayland compositor does not answer (waited %.0f s)",
                            kAnswerSeconds);
            break;
        }
        if (!wait(static_cast<int>(std::ceil(left * 1000.0)))) {
            ShellLog::error("the Wayland compositor has gone away");
            compositorGone = true;
            break;
        }
    }
    if (!answered) wl_callback_destroy(callback);
    if (StopSignal::raised()) log.say("stopped by a signal");
    return answered;
}

void WaylandShell::runLoop() {
    // Frame callbacks stay on: a hidden output draws nothing, whatever the period.
    FramePacer pacer = framePacer(options, true, software);
    log.say("frames every %.3f s at most, at the compositor's frame callbacks", pacer.period);
    pacer.start(show.clock.now());
    while (!ending()) {
        if (wl_display_dispatch_pending(display) < 0) {
            compositorGone = true;
            break;
        }
        settle();
        for (size_t i = 0; i < surfaces.size(); ++i)
            if (surfaces[i]->needsBlack) drawBlack(*surfaces[i]);
        if (ending()) break;
        const double now = show.clock.now();
        const bool due = frameDue();
        if (due && pacer.due(now)) {
            frame();
            pacer.framed(now, show.clock.now());
            if (wl_display_flush(display) < 0 && errno != EAGAIN) compositorGone = true;
            continue;
        }
        // Nothing to draw until a frame callback, an event or the next frame's time.
        const int timeout = due ? pacer.waitMilliseconds(now) : -1;
        if (!wait(timeout)) compositorGone = true;
    }
    if (StopSignal::raised()) log.say("stopped by a signal");
    if (compositorGone) ShellLog::error("the Wayland compositor has gone away");
}

void WaylandShell::teardown() {
    if (egl.context != EGL_NO_CONTEXT && egl.makeCurrent(EGL_NO_SURFACE)) {
        if (!show.stop()) recordLost = true;
        log.say("scene shut down");
        fpsText.release();
        span.release();
    }
    while (!surfaces.empty()) {
        ShowSurface* surface = surfaces.back();
        destroySurface(surface);
    }
    egl.release();
    log.say("context deleted");
    input.release();
    for (WaylandOutput* output : outputs) {
        output->release();
        delete output;
    }
    outputs.clear();
    destroyProtocolObject(outputManager, zxdg_output_manager_v1_destroy);
    destroyProtocolObject(decorations, zxdg_decoration_manager_v1_destroy);
    destroyProtocolObject(layerShell, zwlr_layer_shell_v1_destroy);
    destroyProtocolObject(wmBase, xdg_wm_base_destroy);
    destroyProtocolObject(compositor, wl_compositor_destroy);
    destroyProtocolObject(registry, wl_registry_destroy);
    if (display) {
        wl_display_flush(display);
        wl_display_disconnect(display);
        log.say("display closed");
    }
    display = nullptr;
}

int runWaylandShell(const ShellOptions& options, bool fallBack) {
    if (options.mode != ShellMode::Window && options.mode != ShellMode::FullScreen) {
        ShellLog::error("drawing into another program's window needs X11 (--x11)");
        return 2;
    }
    LinuxSession session;
    int status = 0;
    if (!session.begin(options.overrides, status)) {
        session.end();
        return status;
    }
    WaylandShell* shell = new WaylandShell(options, session);
    shell->fullScreen = options.mode == ShellMode::FullScreen;
    if (!shell->connect()) {
        const bool reached = shell->display != nullptr;
        if (!reached && !fallBack) ShellLog::error("cannot reach a Wayland compositor");
        status = reached || !fallBack ? 1 : kNoWaylandCompositor;
    } else {
        status = 1;
        shell->readAhead.start(session.settings);
        if (shell->show.record(options.run) && shell->start()) {
            shell->runLoop();
            status = shell->compositorGone || shell->failed ? 1 : 0;
        }
    }
    // Stopped before the show began: as cleanly as after.
    if (StopSignal::raised() && !shell->compositorGone && !shell->failed) status = 0;
    shell->teardown();
    if (shell->recordLost) status = 1;
    delete shell;
    session.end();
    return status;
}

}  // namespace es
