#include "shell/linux/FramePacer.h"

#include <cmath>

namespace es {

int FramePacer::waitMilliseconds(double now) const {
    if (due(now)) return 0;
    return static_cast<int>(std::ceil((next - now) * 1000.0));
}

void FramePacer::framed(double at) {
    if (period <= 0.0) return;
    next += period;
    if (next < at) next = at + period;
}

}  // namespace es
