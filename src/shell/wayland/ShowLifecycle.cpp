#include "shell/wayland/ShowLifecycle.h"

#include "base/Random.h"
#include "base/Settings.h"
#include "city/City.h"
#include "scene/Scene.h"
#include "shell/common/GlState.h"
#include "shell/linux/LinuxPlatform.h"
#include "world/World.h"

#include <cstdio>
#include <ctime>

namespace es {

bool ShowLifecycle::start(int32_t viewWidth, int32_t viewHeight, Settings& settings,
                          const LinuxPlatform& platform) {
    // Seeded once with the calendar time in whole seconds: every later draw comes from it.
    rng().seed(static_cast<uint32_t>(std::time(nullptr)));
    setupGlState();
    scene = new Scene();
    width = viewWidth;
    height = viewHeight;
    const bool allocated = scene->init(width, height, settings);
    setupViewport(width, height);
    clock.start();
    if (!allocated) {
        std::fprintf(stderr, "emberspire: not enough memory for the world\n");
        return false;
    }
    if (!platform.quitRequested) return true;
    const World* world = scene->world.get();
    const char* reason = world ? world->failure : nullptr;
    const char* cityReason = world && world->city ? world->city->failure : nullptr;
    std::fprintf(stderr, "emberspire: the show could not be loaded from %s: %s\n",
                 settings.dataPath,
                 reason ? reason : (cityReason ? cityReason : "a pack file is missing or damaged"));
    if (reason && cityReason && cityReason != reason)
        std::fprintf(stderr, "emberspire: %s\n", cityReason);
    return false;
}

void ShowLifecycle::reshape(int32_t viewWidth, int32_t viewHeight) {
    if (!scene || (viewWidth == width && viewHeight == height)) return;
    width = viewWidth;
    height = viewHeight;
    scene->width = width;
    scene->height = height;
    setupViewport(width, height);
}

void ShowLifecycle::frame() {
    const double delta = timing.step(clock.now());
    if (!scene) return;
    scene->advance(delta);
    scene->render();
}

void ShowLifecycle::stop() {
    if (!scene) return;
    scene->shutdown();
    delete scene;
    scene = nullptr;
}

}  // namespace es
