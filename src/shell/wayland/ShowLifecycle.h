// The show's start, frame, reshape and stop as the Wayland front end drives them, in one place so
// that the front end holds only its surfaces, its context and its events.
#pragma once

#include "shell/common/FrameClock.h"

#include <cstdint>

namespace es {

struct LinuxPlatform;
struct Scene;
struct Settings;

struct ShowLifecycle {
    Scene* scene = nullptr;
    FrameClock clock;
    FrameTiming timing;
    int32_t width = 0;
    int32_t height = 0;

    // With the context current: seeds the random draws, sets the OpenGL state, loads the world for
    // a view of width x height and starts the clock. False, with the reason reported, when the
    // world could not be allocated or loaded.
    bool start(int32_t viewWidth, int32_t viewHeight, Settings& settings,
               const LinuxPlatform& platform);
    // The view's new size; nothing when it is the same.
    void reshape(int32_t viewWidth, int32_t viewHeight);
    // Advances the show to the clock's time and draws one frame into the bound framebuffer.
    void frame();
    // With the context still current; safe to call twice.
    void stop();
};

}  // namespace es
