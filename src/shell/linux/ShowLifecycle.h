// The show runner with the clock the Linux front ends advance it by: the one place such a front
// end starts, reshapes, advances and stops the show, and where the run's trace and frame-delta
// record are written, so it holds only its windows or surfaces, its context and its events.
#pragma once

#include "shell/common/FrameClock.h"
#include "shell/common/ShowRunner.h"
#include "shell/common/TraceWriter.h"
#include "shell/linux/FrameDeltas.h"

#include <cstdint>
#include <string>

namespace es {

struct LinuxPlatform;
struct WorldShelf;
struct RunOptions;
struct Settings;

struct ShowLifecycle {
    ShowRunner runner;
    FrameClock clock;
    FrameTiming timing;
    TraceWriter trace;  // --trace
    std::string tracePath;
    FrameDeltaRecord deltas;  // --record-deltas
    int64_t frames = 0;       // drawn since the start
    int32_t width = 0;
    int32_t height = 0;

    // Creates the files the run asks for, before anything is drawn. False, with the reason said,
    // when one cannot be created.
    bool record(const RunOptions& run);
    // With the context current: starts the show for a view of width x height from seed, writes
    // the trace's frame 0 and starts the clock. False, with the reason reported, when the show
    // could not be built. Packs read ahead onto `shelf` are taken from there.
    bool start(int32_t viewWidth, int32_t viewHeight, Settings& settings,
               const LinuxPlatform& platform, uint32_t seed, WorldShelf* shelf = nullptr);
    // The view's new size; nothing when it is the same.
    void reshape(int32_t viewWidth, int32_t viewHeight);
    // Advances the show to the clock's time and draws one frame into the bound framebuffer.
    void frame();
    // The same by a given delta (a fixed or replayed one), recorded and traced alike.
    void frame(double delta);
    // With the context still current; closes the files. False, said, when what they were given
    // could not all be stored. Safe to call twice.
    bool stop();
};

}  // namespace es
