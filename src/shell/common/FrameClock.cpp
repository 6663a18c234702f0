#include "shell/common/FrameClock.h"

#include "base/platform.h"

namespace es {

void FrameClock::start() {
    *this = FrameClock();
    int64_t count = 0;
    int64_t ticksPerSecond = 0;
    if (platform().queryCounter(count, ticksPerSecond) && ticksPerSecond != 0) {
        frequency = ticksPerSecond;
        startCount = count;
        usePerformanceCounter = true;
        secondsPerTick = 1.0 / static_cast<double>(frequency);
    } else {
        usePerformanceCounter = false;
        startMilliseconds = platform().milliseconds();
        secondsPerTick = 0.001;
        frequency = 1000;
    }
}

double FrameClock::now() const {
    if (usePerformanceCounter) {
        int64_t count = 0;
        int64_t ticksPerSecond = 0;
        platform().queryCounter(count, ticksPerSecond);
        return static_cast<double>(count - startCount) * secondsPerTick;
    }
    const uint32_t elapsedMs = platform().milliseconds() - startMilliseconds;
    return static_cast<double>(elapsedMs) * secondsPerTick;
}

double clampFrameDelta(double raw) { return raw <= 0.1 ? raw : 0.1; }

double FrameTiming::step(double now) {
    const double raw = now - previousFrameTime;
    previousFrameTime = now;
    frameDelta = clampFrameDelta(raw);
    return frameDelta;
}

}  // namespace es
