#include "shell/common/FpsCounter.h"

#include <cstdio>

namespace es {

bool FpsCounter::count(double now) {
    if (windowStart < 0.0) windowStart = now;
    ++framesInWindow;
    if (now - windowStart < 1.0) return false;
    std::snprintf(text, sizeof text, "%.1f fps", framesInWindow / (now - windowStart));
    windowStart = now;
    framesInWindow = 0;
    return true;
}

}  // namespace es
