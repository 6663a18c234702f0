#include "shell/win32/ScriptedRun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/OptionParser.h"
#include "shell/common/FrameClock.h"
#include "shell/win32/TestSwitch.h"

namespace es {

namespace {

constexpr int64_t kMaxFrames = 1000000000;

// The switch's text, or null when it is not set. A value the switch cannot take is reported in
// the wording of every program's options and then ignored: the run goes on as an ordinary one.
const char* switchText(const char* name) {
    const char* text = testSwitch(name);
    return text && *text ? text : nullptr;
}

void ignored(const std::string& error) {
    std::fprintf(stderr, "Emberspire: %s; ignored\n", error.c_str());
}

}  // namespace

void ScriptedRun::configure() {
    std::string error;
    int64_t number = 0;
    if (const char* text = switchText("EMBERSPIRE_SEED")) {
        hasSeed = readInteger("EMBERSPIRE_SEED", text, 0, UINT32_MAX, number, error);
        if (hasSeed)
            seed = static_cast<uint32_t>(number);
        else
            ignored(error);
    }
    if (const char* text = switchText("EMBERSPIRE_FIXED_DT")) {
        hasFixedDt = readReal("EMBERSPIRE_FIXED_DT", text, 0.0, HUGE_VAL, true, fixedDt, error);
        if (!hasFixedDt) ignored(error);
    }
    if (const char* text = switchText("EMBERSPIRE_FRAMES")) {
        if (readInteger("EMBERSPIRE_FRAMES", text, 1, kMaxFrames, number, error)) {
            frameLimit = number;
        } else {
            ignored(error);
        }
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
