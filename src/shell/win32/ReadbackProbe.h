// Test switch: EMBERSPIRE_READBACK=<folder>:<frame> reads the back buffer after that frame has
// been rendered and writes it as readback.bmp, then readback.txt with its size, into the folder.
// Lets a test check the pixels of a run whose window the desktop never shows. Only the test
// build (EMBERSPIRE_TEST_HOOKS) has the probe; in the shipped saver it is an empty record whose
// calls compile to nothing, so none of its code or texts are in the file.
#pragma once

#include <cstdint>

namespace es {

#ifdef EMBERSPIRE_TEST_HOOKS
struct ReadbackProbe {
    bool armed = false;
    int32_t frame = 0;        // frames rendered so far
    int32_t targetFrame = 0;  // read after this frame
    char folder[260] = {};

    // Reads the switch (test build only).
    void configure();
    // Called once per frame after rendering, before the swap.
    void afterFrame(int32_t width, int32_t height, bool preview);
};
#else
struct ReadbackProbe {
    void configure() {}
    void afterFrame(int32_t, int32_t, bool) {}
};
#endif

// Parses "<folder>:<frame>" (the folder may hold colons itself). False when malformed.
bool parseReadbackSwitch(const char* text, char* folder, int folderSize, int32_t& frame);

}  // namespace es
