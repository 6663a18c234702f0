#include "shell/common/SettingsOverrides.h"

#include "base/DataPath.h"
#include "shell/common/SettingsLimits.h"
#include "shell/common/SettingsRules.h"

#include <cstring>

namespace es {

const KnownOption SettingsOverrides::kOptions[] = {
    {"dragons", OptionValue::Required},
    {"trails", OptionValue::Choice, "on|off"},
    {"no-trails"},
    {"trail-length", OptionValue::Required},
    {"background", OptionValue::Required},
    {"all-monitors"},
    {"primary-only"},
    {"data", OptionValue::Required},
};
const size_t SettingsOverrides::kOptionCount = sizeof kOptions / sizeof kOptions[0];

SettingsOverrides::Parse SettingsOverrides::take(const OptionWord& word, std::string& error) {
    const std::string& value = word.value;
    int64_t number = 0;
    if (word.is("no-trails") || word.is("trails")) {
        if (word.hasValue && value != "on" && value != "off") {
            error = "--trails must be on or off, not " + value;
            return Parse::Bad;
        }
        hasTrails = true;
        trails = word.is("trails") && value != "off";
    } else if (word.is("all-monitors") || word.is("primary-only")) {
        hasAllMonitors = true;
        allMonitors = word.is("all-monitors");
    } else if (word.is("dragons")) {
        if (!readInteger("--dragons", value, kMinDragons, kMaxDragons, number, error))
            return Parse::Bad;
        hasDragons = true;
        dragons = static_cast<int32_t>(number);
    } else if (word.is("trail-length")) {
        if (!readInteger("--trail-length", value, kMinTrailLength, kMaxTrailLength, number, error))
            return Parse::Bad;
        hasTrailLength = true;
        trailLength = static_cast<int32_t>(number);
    } else if (word.is("background")) {
        if (value != "fog" && value != "sky") {
            error = "--background must be fog or sky, not " + (value.empty() ? "empty" : value);
            return Parse::Bad;
        }
        hasBackground = true;
        background = value == "sky" ? kBackgroundSky : kBackgroundFog;
    } else if (word.is("data")) {
        if (value.empty()) {
            error = "--data needs a folder";
            return Parse::Bad;
        }
        // Room for the separator and the NUL within the settings' path buffer.
        if (value.size() + 2 > static_cast<size_t>(kPathBufferSize)) {
            error = "--data: the folder name is longer than " +
                    std::to_string(kPathBufferSize - 2) + " characters";
            return Parse::Bad;
        }
        hasDataPath = true;
        dataPath = value;
    } else {
        return Parse::NotMine;
    }
    return Parse::Taken;
}

bool SettingsOverrides::apply(Settings& settings, bool& all, std::string& error) const {
    if (hasDataPath) {
        char path[kPathBufferSize] = {};
        if (dataPath.size() >= sizeof path) {
            error = "--data: the folder name is too long";
            return false;
        }
        std::memcpy(path, dataPath.c_str(), dataPath.size() + 1);
        if (!endWithSeparator(path, sizeof path)) {
            error = "--data: the folder name is too long";
            return false;
        }
        std::memcpy(settings.dataPath, path, sizeof path);
    }
    if (hasDragons) settings.NumDragons = dragons;
    if (hasTrails) settings.WantTrail = trails;
    if (hasTrailLength) settings.TrailLength = trailLength;
    if (hasBackground) settings.BGType = background;
    if (hasAllMonitors) all = allMonitors;
    return true;
}

const char* SettingsOverrides::usage() {
    static const std::string text =
        "  --dragons N            number of dragons, " + std::to_string(kMinDragons) + " to " +
        std::to_string(kMaxDragons) + "\n" +
        "  --trails [on|off]      draw the dragons' flight trails (--no-trails: don't)\n" +
        "  --trail-length N       trail length, " + std::to_string(kMinTrailLength) +
        " (short) to " + std::to_string(kMaxTrailLength) + " (very long)\n" +
        "  --background fog|sky   grey fog or the green sky dome\n"
        "  --all-monitors         span every monitor in full screen (--primary-only: don't)\n"
        "  --data DIR             folder holding c.kvr, b1.kvr, d.kvr and readme.htm\n";
    return text.c_str();
}

}  // namespace es
