#include "shell/common/SettingsOverrides.h"

#include "base/DataPath.h"
#include "shell/common/SettingsRules.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace es {

namespace {

// The option's name without its one or two dashes, and the "=value" part when there is one.
struct OptionWord {
    std::string name;
    bool hasInlineValue = false;
    std::string inlineValue;
};

bool splitOption(const char* arg, OptionWord& word) {
    if (arg[0] != '-') return false;
    const char* name = arg + (arg[1] == '-' ? 2 : 1);
    if (*name == '\0') return false;
    const char* equals = std::strchr(name, '=');
    if (equals) {
        word.name.assign(name, equals);
        word.hasInlineValue = true;
        word.inlineValue = equals + 1;
    } else {
        word.name = name;
    }
    return true;
}

bool parseInt(const std::string& text, int32_t minimum, int32_t maximum, int32_t& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < minimum || value > maximum) return false;
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

SettingsOverrides::Parse SettingsOverrides::parse(int argc, const char* const* argv, int& index,
                                                  std::string& error) {
    OptionWord word;
    if (index >= argc || !splitOption(argv[index], word)) return Parse::NotMine;
    const std::string& name = word.name;

    // Switches without a value.
    if (!word.hasInlineValue) {
        if (name == "no-trails") { hasTrails = true; trails = false; ++index; return Parse::Taken; }
        if (name == "all-monitors") { hasAllMonitors = true; allMonitors = true; ++index; return Parse::Taken; }
        if (name == "primary-only") { hasAllMonitors = true; allMonitors = false; ++index; return Parse::Taken; }
    }
    if (name == "trails") {
        // "--trails" alone, or followed by on/off.
        std::string value;
        int next = index + 1;
        if (word.hasInlineValue) {
            value = word.inlineValue;
        } else if (next < argc && (std::strcmp(argv[next], "on") == 0 || std::strcmp(argv[next], "off") == 0)) {
            value = argv[next++];
        } else {
            value = "on";
        }
        if (value != "on" && value != "off") {
            error = "--trails takes on or off, not \"" + value + "\"";
            return Parse::Bad;
        }
        hasTrails = true;
        trails = value == "on";
        index = word.hasInlineValue ? index + 1 : next;
        return Parse::Taken;
    }
    if (name != "dragons" && name != "trail-length" && name != "background" && name != "data")
        return Parse::NotMine;

    std::string value;
    int next = index + 1;
    if (word.hasInlineValue) {
        value = word.inlineValue;
    } else if (next < argc) {
        value = argv[next++];
    } else {
        error = "--" + name + " needs a value";
        return Parse::Bad;
    }

    if (name == "dragons") {
        if (!parseInt(value, kMinDragons, kMaxDragons, dragons)) {
            error = "--dragons takes a number from 1 to 6, not \"" + value + "\"";
            return Parse::Bad;
        }
        hasDragons = true;
    } else if (name == "trail-length") {
        if (!parseInt(value, kMinTrailLength, kMaxTrailLength, trailLength)) {
            error = "--trail-length takes a number from 10 to 300, not \"" + value + "\"";
            return Parse::Bad;
        }
        hasTrailLength = true;
    } else if (name == "background") {
        if (value == "fog") {
            background = 0;
        } else if (value == "sky") {
            background = 1;
        } else {
            error = "--background takes fog or sky, not \"" + value + "\"";
            return Parse::Bad;
        }
        hasBackground = true;
    } else {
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
    }
    index = next;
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
    return "  --dragons N            number of dragons, 1 to 6\n"
           "  --trails [on|off]      draw the dragons' flight trails (--no-trails: don't)\n"
           "  --trail-length N       trail length, 10 (short) to 300 (very long)\n"
           "  --background fog|sky   grey fog or the green sky dome\n"
           "  --all-monitors         span every monitor in full screen (--primary-only: don't)\n"
           "  --data DIR             folder holding c.kvr, b1.kvr, d.kvr and readme.htm\n";
}

}  // namespace es
