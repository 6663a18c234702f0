#include "shell/linux/LinuxSession.h"

#include "base/platform.h"
#include "shell/common/DrawableLimit.h"
#include "shell/common/SettingsOverrides.h"
#include "shell/linux/KeyFileSettingsStore.h"
#include "shell/linux/ShellLog.h"
#include "shell/linux/StopSignal.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace es {

bool LinuxSession::begin(const SettingsOverrides& overrides, int& exitCode) {
    setPlatform(&platform);
    if (!StopSignal::arm()) {
        ShellLog::error("cannot make a pipe: %s", std::strerror(errno));
        exitCode = 1;
        return false;
    }
    loadUserSettings(settings, allMonitors, samples);
    std::string error;
    if (!overrides.apply(settings, allMonitors, error)) {
        ShellLog::error("%s", error.c_str());
        exitCode = 2;
        return false;
    }
    return true;
}

void LinuxSession::end() { setPlatform(nullptr); }

bool LinuxSession::stopping() const { return StopSignal::raised() || platform.quitRequested; }

bool clampDrawable(const DrawableLimit& limit, int32_t& width, int32_t& height, const char* what) {
    const int32_t askedWidth = width;
    const int32_t askedHeight = height;
    if (!limit.clamp(width, height)) return false;
    ShellLog::error("a %dx%d %s; it is made %dx%d", askedWidth, askedHeight, what, width, height);
    return true;
}

}  // namespace es
