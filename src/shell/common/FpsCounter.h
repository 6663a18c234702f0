// The figure the --fps overlays show: frames per second, measured over about a second.
#pragma once

namespace es {

struct FpsCounter {
    double windowStart = -1.0;
    int framesInWindow = 0;
    char text[32] = "";  // "12.3 fps"; empty until the first second has passed

    // Counts one frame at clock time now (seconds). True when text has just changed.
    bool count(double now);
};

}  // namespace es
