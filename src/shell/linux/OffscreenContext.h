// An offscreen OpenGL context on EGL with Mesa's software renderer: an RGBA colour buffer of 8 bits
// a channel and a 24-bit depth buffer, for tests, the headless runner and tools that render without
// a display.
#pragma once

#include <cstdint>

namespace es {

struct OffscreenContext {
    void* display = nullptr;  // the EGL display, shared by every offscreen context of the process
    void* surface = nullptr;  // the pbuffer that is the context's default framebuffer
    void* context = nullptr;  // the EGL context
    int32_t width = 0;
    int32_t height = 0;

    OffscreenContext() = default;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    ~OffscreenContext() { release(); }

    // Creates the context with a width × height colour buffer and a depth buffer, with up to
    // `samples` samples per pixel (0: none), and makes it current. False (with a line on stderr)
    // when that fails.
    bool create(int32_t width, int32_t height, int32_t samples = 0);
    // Makes this context current again, after another one was.
    bool makeCurrent();
    // Finishes drawing and copies the colour buffer into `rgba`, making this context current if
    // another one was: width × height × 4 bytes, red, green, blue, alpha, the first row the
    // bottom row (as glReadPixels gives it).
    void readPixels(unsigned char* rgba) const;
    // Destroys the context; safe to call again.
    void release();
};

}  // namespace es
