// Settings given on the command line for one run, over what the store holds. This is also how
// XScreenSaver hands its settings to the hack.
#pragma once

#include "base/OptionParser.h"
#include "base/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace es {

// Options (with one or two dashes where the program takes both, and "--name=value"):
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

    // The options, for the program's parser.
    static const KnownOption kOptions[];
    static const size_t kOptionCount;

    // Takes an option the parser read. NotMine: not one of kOptions. Bad: error says why.
    Parse take(const OptionWord& word, std::string& error);

    // Lays the overrides over loaded settings; the data path gets its separator. False (error set)
    // when the data path does not fit.
    bool apply(Settings& settings, bool& allMonitors, std::string& error) const;

    // The usage lines of these options, for the program's help text.
    static const char* usage();
};

}  // namespace es
