#include "shell/headless/HeadlessOptions.h"

#include <cmath>

#include "base/OptionParser.h"

namespace es {

namespace {

constexpr int64_t kMaxSide = 16384;

// One dash or two, as the program that starts this one takes them.
const KnownOption kHeadlessOptions[] = {
    {"headless"},
    {"benchmark"},
    {"help"},
    {"h"},
    {"seed", OptionValue::Required},
    {"fixed-dt", OptionValue::Required},
    {"frames", OptionValue::Required},
    {"trace", OptionValue::Required},
    {"size", OptionValue::Required},
    {"shots", OptionValue::Required},
    {"shot-every", OptionValue::Required},
    // The display system emberspire takes: nothing to choose offscreen.
    {"x11"},
    {"wayland"},
};

// "WIDTHxHEIGHT", each side checked as a number of its own.
bool readSize(const std::string& text, int32_t& w, int32_t& h, std::string& error) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        error = "--size must be WIDTHxHEIGHT, not " + (text.empty() ? "empty" : text);
        return false;
    }
    int64_t width = 0;
    int64_t height = 0;
    if (!readInteger("--size width", text.substr(0, x), 1, kMaxSide, width, error) ||
        !readInteger("--size height", text.substr(x + 1), 1, kMaxSide, height, error))
        return false;
    w = static_cast<int32_t>(width);
    h = static_cast<int32_t>(height);
    return true;
}

}  // namespace

bool HeadlessOptions::parse(int argc, const char* const* argv, std::string& error) {
    OptionParser parser("emberspire --headless", true);
    parser.add(kHeadlessOptions, sizeof kHeadlessOptions / sizeof kHeadlessOptions[0]);
    parser.add(SettingsOverrides::kOptions, SettingsOverrides::kOptionCount);
    parser.start(argc, argv, 1);
    OptionWord word;
    while (parser.next(word, error)) {
        switch (overrides.take(word, error)) {
            case SettingsOverrides::Parse::Taken: continue;
            case SettingsOverrides::Parse::Bad: return false;
            case SettingsOverrides::Parse::NotMine: break;
        }
        const std::string& value = word.value;
        int64_t number = 0;
        if (!word.known) {
            error = "unexpected argument \"" + value + "\" (see emberspire --headless --help)";
            return false;
        } else if (word.is("benchmark")) {
            benchmark = true;
        } else if (word.is("help") || word.is("h")) {
            help = true;
        } else if (word.is("seed")) {
            if (!readInteger("--seed", value, 0, UINT32_MAX, number, error)) return false;
            hasSeed = true;
            seed = static_cast<uint32_t>(number);
        } else if (word.is("fixed-dt")) {
            if (!readReal("--fixed-dt", value, 0.0, HUGE_VAL, false, fixedDt, error)) return false;
            hasFixedDt = true;
        } else if (word.is("frames")) {
            if (!readInteger("--frames", value, 0, INT64_MAX, frames, error)) return false;
            hasFrames = true;
        } else if (word.is("trace")) {
            tracePath = value;
        } else if (word.is("size")) {
            if (!readSize(value, width, height, error)) return false;
        } else if (word.is("shots")) {
            shotDir = value;
        } else if (word.is("shot-every")) {
            if (!readInteger("--shot-every", value, 1, INT64_MAX, shotEvery, error)) return false;
        }
    }
    if (!error.empty()) return false;
    if (!shotDir.empty() && shotEvery == 0) {
        error = "--shots needs --shot-every";
        return false;
    }
    return true;
}

const char* HeadlessOptions::usage() {
    return "emberspire --headless [--seed S] [--fixed-dt D] [--frames N] [--trace FILE]\n"
           "                      [--size WxH] [--shots DIR --shot-every K] [--benchmark]\n"
           "                      [settings options]\n";
}

}  // namespace es
