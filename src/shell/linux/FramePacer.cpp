#include "shell/linux/FramePacer.h"

#include "shell/linux/ShellOptions.h"

#include <algorithm>
#include <cmath>

namespace es {

int FramePacer::waitMilliseconds(double now) const {
    if (due(now)) return 0;
    return static_cast<int>(std::ceil((next - now) * 1000.0));
}

void FramePacer::framed(double started, double ended) {
    if (period <= 0.0) return;
    const double rest = std::min(restShare * std::max(ended - started, 0.0), kLongestShareRest);
    next = std::max(next + period, ended + rest);
}

FramePacer framePacer(const ShellOptions& options, bool displayPaces, bool softwareRenderer) {
    FramePacer pacer;
    pacer.period = options.framePeriod(displayPaces, softwareRenderer);
    if (softwareRenderer) pacer.restShare = FramePacer::kSoftwareRestShare;
    return pacer;
}

}  // namespace es
