// An offscreen OpenGL context (OSMesa): RGBA colour with a depth buffer in memory, for tests, the
// headless runner and tools that render without a display.
#pragma once

#include <cstdint>

namespace es {

struct OffscreenContext {
    void* context = nullptr;  // the OSMesa context
    unsigned char* buffer = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    OffscreenContext() = default;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    ~OffscreenContext() { release(); }

    // Creates the context with a width × height colour buffer and a depth buffer and makes it
    // current. False (with a line on stderr) when that fails.
    bool create(int32_t width, int32_t height);
    // Makes this context current again, after another one was.
    bool makeCurrent();
    // Finishes drawing and copies the colour buffer into `rgba`: width × height × 4 bytes, red,
    // green, blue, alpha, the first row the bottom row (as glReadPixels gives it).
    void readPixels(unsigned char* rgba) const;
    // Destroys the context; safe to call again.
    void release();
};

}  // namespace es
