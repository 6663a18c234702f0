#include "shell/linux/EglConfigChoice.h"

#include <cstdlib>
#include <vector>

namespace es {

namespace {

constexpr int kWantedDepth = 24;

}  // namespace

int chooseEglConfig(const EglConfigWish& wish, const EglConfigInfo* configs, int count) {
    int best = -1;
    for (int i = 0; i < count; ++i) {
        const EglConfigInfo& c = configs[i];
        if (c.red != 8 || c.green != 8 || c.blue != 8 || c.alpha != wish.alpha ||
            c.depth < wish.minDepth || c.samples > wish.samples)
            continue;
        if (best < 0 || c.samples > configs[best].samples ||
            (c.samples == configs[best].samples &&
             std::abs(c.depth - kWantedDepth) < std::abs(configs[best].depth - kWantedDepth)))
            best = i;
    }
    return best;
}

bool chooseEglConfig(EGLDisplay display, EGLint surfaceType, const EglConfigWish& wish,
                     EGLConfig& chosen) {
    // The sizes are minimums: EGL also lists deeper configs (10-bit channels first).
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             surfaceType,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             wish.alpha,
                             EGL_DEPTH_SIZE,
                             wish.minDepth,
                             EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return false;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) return false;
    std::vector<EglConfigInfo> infos(static_cast<size_t>(count));
    for (size_t i = 0; i < infos.size(); ++i) {
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &infos[i].red);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &infos[i].green);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &infos[i].blue);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &infos[i].alpha);
        eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &infos[i].depth);
        EGLint buffers = 0;
        eglGetConfigAttrib(display, configs[i], EGL_SAMPLE_BUFFERS, &buffers);
        if (buffers > 0) eglGetConfigAttrib(display, configs[i], EGL_SAMPLES, &infos[i].samples);
    }
    const int index = chooseEglConfig(wish, infos.data(), count);
    if (index < 0) return false;
    chosen = configs[static_cast<size_t>(index)];
    return true;
}

}  // namespace es
