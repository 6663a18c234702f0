// The timer the Linux front ends pace frames by when a frame period is asked for (-delay,
// --max-fps, or no swap control): each frame is due one period after the last one's slot.
#pragma once

namespace es {

struct FramePacer {
    double period = 0.0;  // seconds between frame starts; 0 paces nothing: every frame is due
    double next = 0.0;    // when the next frame is due, on the caller's clock

    void start(double now) { next = now; }
    bool due(double now) const { return period <= 0.0 || now >= next; }
    // How long to sleep before the next frame, rounded up to whole milliseconds; 0 when due.
    int waitMilliseconds(double now) const;
    // After a frame, with `at` the time the caller measures the overrun from. The next slot is one
    // period after this one; a frame that ran past it (a slow renderer, a stopped process) is
    // followed by a whole period of rest from `at`, not by the next frame at once, and no frame
    // is caught up.
    void framed(double at);
};

}  // namespace es
