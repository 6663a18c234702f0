// The headless runner's command line.
#pragma once

#include <cstdint>
#include <string>

#include "shell/common/SettingsOverrides.h"
#include "shell/linux/RunOptions.h"

namespace es {

struct HeadlessOptions {
    bool hasFixedDt = false;
    double fixedDt = 0.0;
    bool hasFrames = false;
    int64_t frames = 0;
    std::string replayPath;  // --replay-deltas: the frames' deltas, one a line
    int32_t width = 640;
    int32_t height = 480;
    std::string shotDir;
    int64_t shotEvery = 0;
    bool benchmark = false;
    bool help = false;
    SettingsOverrides overrides;
    RunOptions run;  // --seed, --trace, --record-deltas, --samples

    // False, with error set, on an unknown option or a bad value. Starts after the program name;
    // "--headless" itself is accepted and ignored.
    bool parse(int argc, const char* const* argv, std::string& error);

    static const char* usage();
};

}  // namespace es
