// The one rule by which the Linux front ends pick an EGL config, for the Wayland window and for
// the offscreen buffer alike: exactly 8 bits of red, green and blue, exactly the alpha asked for,
// a depth buffer of at least the asked bits, no more samples per pixel than asked; then the most
// samples, then the depth closest to 24 bits; the earlier config keeps a tie, so EGL's own order
// decides among equals.
#pragma once

#include <EGL/egl.h>

namespace es {

struct EglConfigInfo {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int samples = 0;  // 0: no multisample buffer
};

struct EglConfigWish {
    int alpha = 0;  // 0 for a window: a compositor would take the show's cleared alpha as clear
    int minDepth = 16;
    int samples = 0;  // the most wanted; fewer where the driver has no config with that many
};

// The index of the config to take, -1 when none fits.
int chooseEglConfig(const EglConfigWish& wish, const EglConfigInfo* configs, int count);

// Asks the display for the configs of the given surface type that draw desktop OpenGL and takes
// one by chooseEglConfig. False when none fits.
bool chooseEglConfig(EGLDisplay display, EGLint surfaceType, const EglConfigWish& wish,
                     EGLConfig& chosen);

}  // namespace es
