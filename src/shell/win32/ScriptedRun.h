// Test switches that make a run repeatable, read from the environment by the test build only
// (TestSwitch.h):
//   EMBERSPIRE_SEED=<n>        seeds the generator with n instead of the time
//   EMBERSPIRE_FIXED_DT=<s>    every frame advances by s seconds (clamped as usual), not the
//                              clock, and frames are drawn back to back, not at the timer's pace
//   EMBERSPIRE_FRAMES=<n>      closes the saver after n frames
//   EMBERSPIRE_TRACE=<file>    writes the deterministic trace of the run
// With the same seed and delta the trace equals that of the Linux build's headless mode.
#pragma once

#include <cstdint>

#include "shell/common/TraceWriter.h"

namespace es {

struct Scene;

struct ScriptedRun {
    bool hasSeed = false;
    uint32_t seed = 0;
    bool hasFixedDt = false;
    double fixedDt = 0.0;
    int64_t frameLimit = 0;  // 0: no limit
    int64_t frame = 0;
    TraceWriter trace;
    bool tracing = false;

    // Reads the switches; a malformed value is ignored.
    void configure();
    uint32_t seedOr(uint32_t fallback) const { return hasSeed ? seed : fallback; }
    double deltaOr(double measured) const;
    // Frames follow each other without waiting for the timer: a fixed delta makes the run
    // independent of time, so it need not take the show's real time.
    bool backToBack() const { return hasFixedDt; }
    // After Scene::init: the trace's frame 0.
    void started(const Scene* scene);
    // After each frame's render; true when the run has reached its frame limit.
    bool frameDone(double delta, const Scene* scene);
    void finish();
};

}  // namespace es
