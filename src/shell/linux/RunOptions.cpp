#include "shell/linux/RunOptions.h"

#include <ctime>

namespace es {

const KnownOption RunOptions::kOptions[] = {
    {"seed", OptionValue::Required},
    {"trace", OptionValue::Required},
    {"record-deltas", OptionValue::Required},
    {"samples", OptionValue::Required},
};
const size_t RunOptions::kOptionCount = sizeof kOptions / sizeof kOptions[0];

RunOptions::Parse RunOptions::take(const OptionWord& word, std::string& error) {
    int64_t number = 0;
    if (word.is("seed")) {
        if (!readInteger("--seed", word.value, 0, UINT32_MAX, number, error)) return Parse::Bad;
        hasSeed = true;
        seed = static_cast<uint32_t>(number);
    } else if (word.is("trace")) {
        tracePath = word.value;
    } else if (word.is("record-deltas")) {
        deltasPath = word.value;
    } else if (word.is("samples")) {
        if (!readInteger("--samples", word.value, 0, kMaxSamples, number, error)) return Parse::Bad;
        hasSamples = true;
        samples = static_cast<int32_t>(number);
    } else {
        return Parse::NotMine;
    }
    return Parse::Taken;
}

uint32_t RunOptions::seedOrTime() const {
    return hasSeed ? seed : static_cast<uint32_t>(std::time(nullptr));
}

int32_t RunOptions::askedSamples(int32_t stored) const { return hasSamples ? samples : stored; }

int32_t samplesFor(int32_t asked, RendererKind renderer) {
    if (asked != kSamplesAutomatic) return asked;
    return renderer == RendererKind::Hardware ? kHardwareSamples : 0;
}

const char* RunOptions::usage() {
    return "The run:\n"
           "  --seed S               the random seed, 0 to 4294967295 (else the time)\n"
           "  --trace FILE           write one JSON line per frame\n"
           "  --record-deltas FILE   write the frame deltas used, one a line\n"
           "  --samples N            samples per pixel for smooth edges, 0 (off) to 16; else\n"
           "                         the setting, whose default is 4 on a hardware renderer\n"
           "                         and off on a software one\n";
}

}  // namespace es
