// The start every Linux front end makes before its display: the platform seam installed, the stop
// signal armed, the stored settings loaded with the command line's overrides laid over them; and
// the drawable clamp with its message.
#pragma once

#include "base/Settings.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/RunOptions.h"

#include <cstdint>

namespace es {

struct DrawableLimit;
struct SettingsOverrides;

struct LinuxSession {
    LinuxPlatform platform;
    Settings settings;
    bool allMonitors = true;
    int32_t samples = kSamplesAutomatic;  // the stored samples per pixel

    // False, with the reason said and exitCode set, when the stop signal cannot be armed (1) or an
    // override is refused (2). end() is still the owner's to call.
    bool begin(const SettingsOverrides& overrides, int& exitCode);
    // Uninstalls the platform; safe to call twice.
    void end();
    // SIGTERM, SIGINT or SIGHUP came, or the packs asked to quit.
    bool stopping() const;
};

// Cuts width × height to the limit and says so: "a WxH <what>; it is made WxH". True when cut.
bool clampDrawable(const DrawableLimit& limit, int32_t& width, int32_t& height, const char* what);

}  // namespace es
