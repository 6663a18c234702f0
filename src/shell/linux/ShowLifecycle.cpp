#include "shell/linux/ShowLifecycle.h"

#include "base/Settings.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/LoadFailure.h"
#include "shell/linux/RunOptions.h"
#include "shell/linux/ShellLog.h"

namespace es {

bool ShowLifecycle::record(const RunOptions& run) {
    tracePath = run.tracePath;
    if (!tracePath.empty() && !trace.open(tracePath.c_str())) {
        ShellLog::error("cannot create the trace %s", run.tracePath.c_str());
        return false;
    }
    if (!run.deltasPath.empty() && !deltas.open(run.deltasPath.c_str())) {
        ShellLog::error("cannot create the frame-delta record %s", run.deltasPath.c_str());
        return false;
    }
    return true;
}

bool ShowLifecycle::start(int32_t viewWidth, int32_t viewHeight, Settings& settings,
                          const LinuxPlatform& platform, uint32_t seed, WorldShelf* shelf) {
    width = viewWidth;
    height = viewHeight;
    // Every later draw comes from the seed.
    const bool started = runner.start(settings, seed, width, height, shelf);
    clock.start();
    if (started && !platform.quitRequested) {
        trace.writeFrame(0, 0.0, *runner.scene);
        return true;
    }
    reportLoadFailure(runner.failure(), settings);
    return false;
}

void ShowLifecycle::reshape(int32_t viewWidth, int32_t viewHeight) {
    if (viewWidth == width && viewHeight == height) return;
    width = viewWidth;
    height = viewHeight;
    runner.reshape(width, height);
}

void ShowLifecycle::frame() { frame(timing.step(clock.now())); }

void ShowLifecycle::frame(double delta) {
    runner.frame(delta);
    ++frames;
    deltas.write(delta);
    if (runner.scene) trace.writeFrame(frames, delta, *runner.scene);
}

bool ShowLifecycle::stop() {
    runner.stop();
    bool stored = true;
    if (!trace.close()) {
        ShellLog::error("could not write the trace %s", tracePath.c_str());
        stored = false;
    }
    if (!deltas.close()) {
        ShellLog::error("could not write the frame-delta record %s", deltas.path.c_str());
        stored = false;
    }
    return stored;
}

}  // namespace es
