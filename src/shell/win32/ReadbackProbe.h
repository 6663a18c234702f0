// Test switch: EMBERSPIRE_READBACK=<folder>:<frame> reads the back buffer after that frame has
// been rendered and writes it as readback.bmp, then readback.txt with its size, into the folder.
// Lets a test check the pixels of a run whose window the desktop never shows. Only the test
// build reads the switch (TestSwitch.h).
#pragma once

#include <cstdint>

namespace es {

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

// Parses "<folder>:<frame>" (the folder may hold colons itself). False when malformed.
bool parseReadbackSwitch(const char* text, char* folder, int folderSize, int32_t& frame);

}  // namespace es
