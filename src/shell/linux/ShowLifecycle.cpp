#include "shell/linux/ShowLifecycle.h"

#include "base/Settings.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/LoadFailure.h"

#include <ctime>

namespace es {

bool ShowLifecycle::start(int32_t viewWidth, int32_t viewHeight, Settings& settings,
                          const LinuxPlatform& platform, PackShelf* shelf) {
    width = viewWidth;
    height = viewHeight;
    // Seeded once with the calendar time in whole seconds: every later draw comes from it.
    const bool started =
        runner.start(settings, static_cast<uint32_t>(std::time(nullptr)), width, height, shelf);
    clock.start();
    if (started && !platform.quitRequested) return true;
    reportLoadFailure(runner.failure(), settings);
    return false;
}

void ShowLifecycle::reshape(int32_t viewWidth, int32_t viewHeight) {
    if (viewWidth == width && viewHeight == height) return;
    width = viewWidth;
    height = viewHeight;
    runner.reshape(width, height);
}

void ShowLifecycle::frame() { runner.frame(timing.step(clock.now())); }

void ShowLifecycle::stop() { runner.stop(); }

}  // namespace es
