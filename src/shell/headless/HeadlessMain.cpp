#include "shell/headless/HeadlessMain.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/gl.h"
#include "scene/Scene.h"
#include "shell/common/DrawableLimit.h"
#include "shell/common/FrameClock.h"
#include "shell/common/ShowRunner.h"
#include "shell/common/TraceWriter.h"
#include "shell/headless/HeadlessOptions.h"
#include "shell/headless/PngShot.h"
#include "shell/linux/LinuxSession.h"
#include "shell/linux/LoadFailure.h"
#include "shell/linux/OffscreenContext.h"
#include "shell/linux/PackReadAhead.h"
#include "shell/linux/ShellLog.h"

namespace es {

namespace {

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Figures {
    int64_t frames = 0;
    double wallSeconds = 0.0;
    double frameCpuSeconds = 0.0;
    SceneProfile scene;

    void print() const {
        const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
        std::printf("frames: %lld\n", static_cast<long long>(frames));
        std::printf("frames per second: %.1f\n",
                    wallSeconds > 0.0 ? static_cast<double>(frames) / wallSeconds : 0.0);
        std::printf("World::update: %.3f ms per frame (CPU)\n",
                    scene.worldUpdateSeconds * 1000.0 / n);
        std::printf("drawing: %.3f ms per frame (CPU)\n", scene.drawSeconds * 1000.0 / n);
        std::printf("whole frame: %.3f ms per frame (CPU)\n", frameCpuSeconds * 1000.0 / n);
    }
};

int run(const HeadlessOptions& options, LinuxSession& session) {
    Settings& settings = session.settings;
    int32_t width = options.width;
    int32_t height = options.height;
    PackReadAhead readAhead;  // while the context is made
    readAhead.start(settings);
    OffscreenContext context;
    if (!context.create(width, height)) return 1;
    if (clampDrawable(DrawableLimit::ofContext(), width, height,
                      "picture is more than OpenGL can draw")) {
        context.release();
        if (!context.create(width, height)) return 1;
    }

    TraceWriter trace;
    if (!options.tracePath.empty() && !trace.open(options.tracePath.c_str())) {
        ShellLog::error("cannot create the trace %s", options.tracePath.c_str());
        return 1;
    }
    PngShot shot;
    if (!options.shotDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.shotDir, error);
        if (error) {
            ShellLog::error("cannot create the shot folder %s: %s", options.shotDir.c_str(),
                            error.message().c_str());
            return 1;
        }
        shot.reserve(width, height);
    }

    ShowRunner show;
    const uint32_t seed =
        options.hasSeed ? options.seed : static_cast<uint32_t>(std::time(nullptr));
    const bool started = show.start(settings, seed, width, height, readAhead.finish());
    FrameClock clock;
    clock.start();

    int status = 0;
    if (!started || session.platform.quitRequested) {
        reportLoadFailure(show.failure(), settings);
        status = 1;
    } else {
        Scene& scene = *show.scene;
        trace.writeFrame(0, 0.0, scene);
        Figures figures;
        if (options.benchmark) scene.profile = &figures.scene;
        FrameTiming timing;
        const auto wallStart = std::chrono::steady_clock::now();
        for (int64_t frame = 1; !options.hasFrames || frame <= options.frames; ++frame) {
            if (session.stopping()) break;
            const double frameStart = options.benchmark ? cpuSeconds() : 0.0;
            const double delta =
                options.hasFixedDt ? clampFrameDelta(options.fixedDt) : timing.step(clock.now());
            show.frame(delta);
            glFinish();  // the offscreen counterpart of the buffer swap: the frame is complete
            if (options.benchmark) figures.frameCpuSeconds += cpuSeconds() - frameStart;
            ++figures.frames;
            trace.writeFrame(frame, delta, scene);
            if (!options.shotDir.empty() && frame % options.shotEvery == 0) {
                char name[64];
                std::snprintf(name, sizeof name, "/frame-%06lld.png",
                              static_cast<long long>(frame));
                context.readPixels(shot.rgba.data());
                if (!shot.write(options.shotDir + name)) {
                    status = 1;
                    break;
                }
            }
        }
        figures.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        scene.profile = nullptr;
        if (options.benchmark) figures.print();
    }

    // Teardown in order: the scene while the context is current, then the context.
    show.stop();
    if (!trace.close()) {
        ShellLog::error("could not write the trace %s", options.tracePath.c_str());
        status = 1;
    }
    context.release();
    return status;
}

}  // namespace

int headlessMain(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        ShellLog::error("%s", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s%s", HeadlessOptions::usage(), SettingsOverrides::usage());
        return 0;
    }

    // The stored settings, with this run's options laid over them.
    LinuxSession session;
    int status = 0;
    if (session.begin(options.overrides, status)) status = run(options, session);
    session.end();
    return status;
}

}  // namespace es
