// Settings given on the command line for one run, over what the store holds. This is also how
// XScreenSaver hands its settings to the hack.
#pragma once

#include "base/Settings.h"

#include <cstdint>
#include <string>

namespace es {

// Options, with one or two leading dashes, and "--name=value" for those with a value:
//   --dragons N          kMinDragons to kMaxDragons
//   --trails, --no-trails, --trails on|off
//   --trail-length N     kMinTrailLength to kMaxTrailLength
//   --background fog|sky
//   --all-monitors, --primary-only
//   --data DIR
struct SettingsOverrides {
    enum class Parse { NotMine, Taken, Bad };

    bool hasDragons = false;
    int32_t dragons = 0;
    bool hasTrails = false;
    bool trails = false;
    bool hasTrailLength = false;
    int32_t trailLength = 0;
    bool hasBackground = false;
    int32_t background = 0;
    bool hasAllMonitors = false;
    bool allMonitors = false;
    bool hasDataPath = false;
    std::string dataPath;

    // Looks at argv[index]. Taken: the option (and its value) is read and index points past it.
    // NotMine: not a settings option, index unchanged. Bad: error says why.
    Parse parse(int argc, const char* const* argv, int& index, std::string& error);

    // Lays the overrides over loaded settings; the data path gets its separator. False (error set)
    // when the data path does not fit.
    bool apply(Settings& settings, bool& allMonitors, std::string& error) const;

    // The usage lines of these options, for the program's help text.
    static const char* usage();
};

}  // namespace es
