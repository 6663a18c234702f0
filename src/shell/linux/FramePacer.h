// The timer the Linux front ends pace frames by: each frame is due one period after the last one's
// slot, and a frame never follows the last one without a rest of its share.
#pragma once

namespace es {

struct ShellOptions;

struct FramePacer {
    // The least rest after a frame on a software renderer, as a share of the frame's own time:
    // a third keeps at least a quarter of every cycle idle.
    static constexpr double kSoftwareRestShare = 1.0 / 3.0;
    // The rest share never rests longer than this: a frame that spanned a stopped process is not
    // a slow frame.
    static constexpr double kLongestShareRest = 1.0;

    double period = 0.0;     // seconds between frame starts; 0 paces nothing: every frame is due
    double restShare = 0.0;  // the least rest after a frame, as a share of its time
    double next = 0.0;       // when the next frame is due, on the caller's clock

    void start(double now) { next = now; }
    bool due(double now) const { return period <= 0.0 || now >= next; }
    // How long to sleep before the next frame, rounded up to whole milliseconds; 0 when due.
    int waitMilliseconds(double now) const;
    // After a frame that began at `started` and ended (presented) at `ended`. The next slot is one
    // period after this one; a frame that leaves less than its rest share of the period, or ran
    // past it (a slow renderer), rests its share from `ended` instead, and no frame is caught up.
    void framed(double started, double ended);
};

// How a front end paces: the period options.framePeriod gives, and on a software renderer its
// rest share, so that a renderer slower than the period never keeps the processor busy.
FramePacer framePacer(const ShellOptions& options, bool displayPaces, bool softwareRenderer);

}  // namespace es
