// The show runner with the clock the desktop front ends advance it by: the one place such a front
// end starts, reshapes, advances and stops the show, so it holds only its windows or surfaces, its
// context and its events.
#pragma once

#include "shell/common/FrameClock.h"
#include "shell/common/ShowRunner.h"

#include <cstdint>

namespace es {

struct LinuxPlatform;
struct PackShelf;
struct Settings;

struct ShowLifecycle {
    ShowRunner runner;
    FrameClock clock;
    FrameTiming timing;
    int32_t width = 0;
    int32_t height = 0;

    // With the context current: starts the show for a view of width x height, seeded with the
    // calendar time, and starts the clock. False, with the reason reported, when the show could
    // not be built. Packs read ahead onto `shelf` are taken from there.
    bool start(int32_t viewWidth, int32_t viewHeight, Settings& settings,
               const LinuxPlatform& platform, PackShelf* shelf = nullptr);
    // The view's new size; nothing when it is the same.
    void reshape(int32_t viewWidth, int32_t viewHeight);
    // Advances the show to the clock's time and draws one frame into the bound framebuffer.
    void frame();
    // With the context still current; safe to call twice.
    void stop();
};

}  // namespace es
