// The CPU one frame costs on each front end at the same size: the program full screen at a fixed
// rate on a private Xvfb and on a private headless sway, both drawing through llvmpipe. Reported
// per frame, for the program and for the display server that shows its frames.
// Usage: wayland_frame_bench (needs Xvfb, sway and the shipped data in $EMBERSPIRE_DATA)
#include <benchmark/benchmark.h>

#include "support/WholeFile.h"
#include "wayland/WaylandHarness.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>

namespace es {
namespace {

constexpr int kRate = 20;          // frames per second, well within reach of both
constexpr double kWarmUp = 2.0;    // seconds for the packs to load and the first frames
constexpr double kMeasured = 6.0;  // seconds measured

// User and system time of a process and all its threads, in seconds.
double cpuSeconds(pid_t pid) {
    const std::string text = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    long long user = 0;
    long long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
    desktop::Child child;
    TempFolder config;
    pid_t server = -1;
    double clientStart = 0.0;
    double serverStart = 0.0;

    bool start(const std::string& system, pid_t serverPid, const std::string& display,
               std::vector<std::string> environment) {
        server = serverPid;
        environment.push_back("XDG_CONFIG_HOME=" + config.path);
        return child.start({desktop::programPath(), system, "--fullscreen", "--max-fps",
                            std::to_string(kRate), "--data", test::shippedData()},
                           display, environment);
    }
    void begin() {
        clientStart = cpuSeconds(child.pid);
        serverStart = cpuSeconds(server);
    }
    // False when the program ended early.
    bool end(benchmark::State& state, const std::string& name) {
        const double frames = kRate * kMeasured;
        state.counters[name + "_ms_per_frame"] =
            (cpuSeconds(child.pid) - clientStart) * 1000.0 / frames;
        state.counters[name + "_server_ms_per_frame"] =
            (cpuSeconds(server) - serverStart) * 1000.0 / frames;
        return child.running();
    }
};

// The program on both front ends at once, started within the same second: the show seeds its
// random draws with the time in whole seconds, so both draw the same flight over the same city
// and the figures compare like with like.
void frameCost(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        desktop::Xvfb xvfb;
        wayland::Compositor sway;
        char line[96];
        std::snprintf(line, sizeof line, "output HEADLESS-1 resolution %dx%d\n", width, height);
        if (!xvfb.start(width, height) || !sway.startSway(line)) {
            state.SkipWithError("Xvfb or sway did not start");
            return;
        }
        timespec now = {};
        do {
            desktop::sleepSeconds(0.02);
            clock_gettime(CLOCK_REALTIME, &now);
        } while (now.tv_nsec > 300 * 1000 * 1000);
        Run x11;
        Run wayland;
        if (!x11.start("--x11", xvfb.pid, xvfb.display, {}) ||
            !wayland.start("--wayland", sway.pid, "", sway.environment())) {
            state.SkipWithError("the program did not start");
            return;
        }
        desktop::sleepSeconds(kWarmUp);
        x11.begin();
        wayland.begin();
        desktop::sleepSeconds(kMeasured);
        if (!x11.end(state, "x11") || !wayland.end(state, "wayland"))
            state.SkipWithError("a program ended early");
    }
}

BENCHMARK(frameCost)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace es

BENCHMARK_MAIN();
