#include "shell/win32/ScriptedRun.h"

#include <cerrno>
#include <cstdlib>

#include "shell/common/FrameClock.h"
#include "shell/win32/TestSwitch.h"

namespace es {

namespace {

bool readNumber(const char* name, double& value) {
    const char* text = testSwitch(name);
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    if (*end != '\0' || errno != 0) return false;
    value = parsed;
    return true;
}

}  // namespace

void ScriptedRun::configure() {
    double number = 0.0;
    if (readNumber("EMBERSPIRE_SEED", number) && number >= 0.0 && number <= 4294967295.0) {
        hasSeed = true;
        seed = static_cast<uint32_t>(number);
    }
    if (readNumber("EMBERSPIRE_FIXED_DT", number) && number > 0.0) {
        hasFixedDt = true;
        fixedDt = number;
    }
    if (readNumber("EMBERSPIRE_FRAMES", number) && number >= 1.0 && number <= 1e9) {
        frameLimit = static_cast<int64_t>(number);
    }
    const char* path = testSwitch("EMBERSPIRE_TRACE");
    tracing = path && *path && trace.open(path);
}

double ScriptedRun::deltaOr(double measured) const {
    return hasFixedDt ? clampFrameDelta(fixedDt) : measured;
}

void ScriptedRun::started(const Scene* scene) {
    if (tracing && scene) trace.writeFrame(0, 0.0, *scene);
}

bool ScriptedRun::frameDone(double delta, const Scene* scene) {
    ++frame;
    if (tracing && scene) trace.writeFrame(frame, delta, *scene);
    return frameLimit != 0 && frame >= frameLimit;
}

void ScriptedRun::finish() {
    if (tracing) trace.close();
    tracing = false;
}

}  // namespace es
