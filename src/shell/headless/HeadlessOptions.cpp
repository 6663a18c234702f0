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
    {"fixed-dt", OptionValue::Required},
    {"frames", OptionValue::Required},
    {"replay-deltas", OptionValue::Required},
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
    parser.add(RunOptions::kOptions, RunOptions::kOptionCount);
    parser.start(argc, argv, 1);
    OptionWord word;
    while (parser.next(word, error)) {
        switch (overrides.take(word, error)) {
            case SettingsOverrides::Parse::Taken: continue;
            case SettingsOverrides::Parse::Bad: return false;
            case SettingsOverrides::Parse::NotMine: break;
        }
        switch (run.take(word, error)) {
            case RunOptions::Parse::Taken: continue;
            case RunOptions::Parse::Bad: return false;
            case RunOptions::Parse::NotMine: break;
        }
        const std::string& value = word.value;
        if (!word.known) {
            error = "unexpected argument \"" + value + "\" (see emberspire --headless --help)";
            return false;
        } else if (word.is("benchmark")) {
            benchmark = true;
        } else if (word.is("help") || word.is("h")) {
            help = true;
        } else if (word.is("fixed-dt")) {
            if (!readReal("--fixed-dt", value, 0.0, HUGE_VAL, false, fixedDt, error)) return false;
            hasFixedDt = true;
        } else if (word.is("frames")) {
            if (!readInteger("--frames", value, 0, INT64_MAX, frames, error)) return false;
            hasFrames = true;
        } else if (word.is("replay-deltas")) {
            replayPath = value;
        } else if (word.is("size")) {
            if (!readSize(value, width, height, error)) return false;
        } else if (word.is("shots")) {
            shotDir = value;
        } else if (word.is("shot-every")) {
            if (!readInteger("--shot-every", value, 1, INT64_MAX, shotEvery, error)) return false;
        }
    }
    if (!error.empty()) return false;
    if (!replayPath.empty() && hasFixedDt) {
        error = "--replay-deltas and --fixed-dt both give the deltas; give one";
        return false;
    }
    if (!shotDir.empty() && shotEvery == 0) {
        error = "--shots needs --shot-every";
        return false;
    }
    return true;
}

const char* HeadlessOptions::usage() {
    return "emberspire --headless [--seed S] [--fixed-dt D | --replay-deltas FILE] [--frames N]\n"
           "                      [--trace FILE] [--record-deltas FILE] [--samples N]\n"
           "                      [--size WxH] [--shots DIR --shot-every K] [--benchmark]\n"
           "                      [settings options]\n"
           "  --fixed-dt D           every frame advances D seconds (clamped to 0.1)\n"
           "  --replay-deltas FILE   one frame per delta of a --record-deltas file\n"
           "  --frames N             stop after N frames (else at a signal, or the replay's end)\n"
           "  --size WxH             the picture's size (640x480)\n"
           "  --shots DIR            write frame-NNNNNN.png there every --shot-every K frames\n"
           "  --benchmark            print timing figures at the end\n";
}

}  // namespace es
