#include "shell/headless/HeadlessMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/gl.h"
#include "scene/Scene.h"
#include "shell/common/DrawableLimit.h"
#include "shell/common/FrameClock.h"
#include "shell/headless/HeadlessOptions.h"
#include "shell/headless/PngShot.h"
#include "shell/linux/FrameDeltas.h"
#include "shell/linux/LinuxSession.h"
#include "shell/linux/OffscreenContext.h"
#include "shell/linux/PackReadAhead.h"
#include "shell/linux/RendererKind.h"
#include "shell/linux/RunOptions.h"
#include "shell/linux/ShellLog.h"
#include "shell/linux/ShowLifecycle.h"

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
    std::vector<double> replay;  // read whole before the first frame
    std::string error;
    if (!options.replayPath.empty() &&
        !readFrameDeltas(options.replayPath.c_str(), replay, error)) {
        ShellLog::error("%s", error.c_str());
        return 1;
    }
    ShowLifecycle show;
    if (!show.record(options.run)) return 1;
    PackReadAhead readAhead;  // while the context is made
    readAhead.start(settings);
    // The offscreen context is always Mesa's software renderer.
    const int32_t samples =
        samplesFor(options.run.askedSamples(session.samples), RendererKind::Software);
    OffscreenContext context;
    if (!context.create(width, height, samples)) return 1;
    if (clampDrawable(DrawableLimit::ofContext(), width, height,
                      "picture is more than OpenGL can draw")) {
        context.release();
        if (!context.create(width, height, samples)) return 1;
    }

    PngShot shot;
    if (!options.shotDir.empty()) {
        std::error_code failure;
        std::filesystem::create_directories(options.shotDir, failure);
        if (failure) {
            ShellLog::error("cannot create the shot folder %s: %s", options.shotDir.c_str(),
                            failure.message().c_str());
            return 1;
        }
        shot.reserve(width, height);
    }

    int status = 0;
    if (!show.start(width, height, settings, session.platform, options.run.seedOrTime(),
                    readAhead.finish())) {
        status = 1;
    } else {
        Scene& scene = *show.runner.scene;
        Figures figures;
        if (options.benchmark) scene.profile = &figures.scene;
        int64_t last = options.hasFrames ? options.frames : INT64_MAX;
        if (!options.replayPath.empty()) last = std::min(last, static_cast<int64_t>(replay.size()));
        const auto wallStart = std::chrono::steady_clock::now();
        for (int64_t frame = 1; frame <= last; ++frame) {
            if (session.stopping()) break;
            const double frameStart = options.benchmark ? cpuSeconds() : 0.0;
            if (!options.replayPath.empty()) {
                show.frame(replay[static_cast<size_t>(frame - 1)]);
            } else if (options.hasFixedDt) {
                show.frame(clampFrameDelta(options.fixedDt));
            } else {
                show.frame();
            }
            glFinish();  // the offscreen counterpart of the buffer swap: the frame is complete
            if (options.benchmark) figures.frameCpuSeconds += cpuSeconds() - frameStart;
            ++figures.frames;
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
    if (!show.stop()) status = 1;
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
        std::printf("%s%s%s", HeadlessOptions::usage(), RunOptions::usage(),
                    SettingsOverrides::usage());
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
