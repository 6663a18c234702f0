// Seconds since the clock started, from the platform's high-resolution counter when it has one,
// else from its millisecond clock; and the clamp that keeps one slow frame from jumping the show.
#pragma once

#include <cstdint>

namespace es {

struct FrameClock {
    int64_t frequency = 0;  // counter ticks per second; 1000 in millisecond mode
    double secondsPerTick = 0.0;
    uint32_t startMilliseconds = 0;  // millisecond mode only
    bool usePerformanceCounter = false;
    int64_t startCount = 0;

    void start();
    // Seconds since start. In millisecond mode the difference wraps like the clock itself.
    double now() const;
};

// A raw delta that is not at most 0.1 s (a stall, or something that is not a number) becomes
// exactly 0.1 s: the show then runs slower than wall time instead of skipping.
double clampFrameDelta(double raw);

// The shell's per-frame bookkeeping: reading at the last frame and the clamped delta of this one.
struct FrameTiming {
    double previousFrameTime = 0.0;
    double frameDelta = 0.0;

    // Takes this frame's clock reading and returns the clamped delta.
    double step(double now);
};

}  // namespace es
