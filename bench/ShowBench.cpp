// Speed of the show on the shipped data: the world's update with one and six dragons, with and
// without every dragon skinned, the skinning of one dragon, a whole frame at 1280x720 offscreen,
// and start-up (loading and welding) to the first frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Settings.h"
#include "base/gl.h"
#include "base/platform.h"
#include "scene/Scene.h"
#include "shell/common/ShowRunner.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/OffscreenContext.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {
namespace {

constexpr double kDelta = 0.0311;

// A scene built on the shipped data in an offscreen context of the given size.
struct Show {
    OffscreenContext context;
    LinuxPlatform linuxPlatform;
    Settings settings;
    ShowRunner runner;

    bool start(int32_t width, int32_t height, int32_t dragons) {
        setPlatform(&linuxPlatform);
        const char* data = std::getenv("EMBERSPIRE_DATA");
        if (!data || !*data) data = EMBERSPIRE_DATA_DIR;
        std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s/", data);
        settings.NumDragons = dragons;
        settings.WantTrail = true;
        settings.BGType = 1;
        return context.create(width, height) && runner.start(settings, 42, width, height);
    }

    World& world() { return *runner.scene->world; }

    ~Show() {
        runner.stop();
        context.release();
        setPlatform(nullptr);
    }
};

// The world's update; with skinAll, every dragon skinned after it too, as drawing does for a
// dragon that may be in view: the world's CPU cost per frame when the camera sees every dragon.
template <bool skinAll>
void worldUpdate(benchmark::State& state) {
    Show show;
    if (!show.start(64, 64, static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("the shipped data did not load");
        return;
    }
    World& world = show.world();
    for (auto _ : state) {
        world.update(kDelta, 0.0);
        if (skinAll) {
            for (int32_t i = 0; i < world.dragonCount; ++i) world.dragons[i].skin();
        }
        benchmark::ClobberMemory();
    }
}
void worldUpdateOnly(benchmark::State& state) { worldUpdate<false>(state); }
void worldUpdateAllSkinned(benchmark::State& state) { worldUpdate<true>(state); }
BENCHMARK(worldUpdateOnly)->Name("worldUpdate")->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK(worldUpdateAllSkinned)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void skinning(benchmark::State& state) {
    Show show;
    if (!show.start(64, 64, 1)) {
        state.SkipWithError("the shipped data did not load");
        return;
    }
    Dragon& dragon = show.world().dragons[0];
    for (auto _ : state) {
        dragon.advance(kDelta);
        dragon.composeJointMatrices();
        dragon.skin();
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = dragon.numVertices;
}
BENCHMARK(skinning)->Unit(benchmark::kMicrosecond);

void wholeFrame(benchmark::State& state) {
    Show show;
    if (!show.start(1280, 720, static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("the shipped data did not load");
        return;
    }
    for (auto _ : state) {
        show.runner.frame(kDelta);
        glFinish();
    }
}
BENCHMARK(wholeFrame)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// From an empty context to the first frame drawn: packs read, textures uploaded, the model set up
// and welded, every dragon copied.
void startUp(benchmark::State& state) {
    for (auto _ : state) {
        Show show;
        if (!show.start(640, 480, 6)) {
            state.SkipWithError("the shipped data did not load");
            return;
        }
        show.runner.frame(kDelta);
        glFinish();
    }
}
BENCHMARK(startUp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace es

BENCHMARK_MAIN();
