// The options every Linux front end takes for the run itself, whatever draws it: the seed, the
// trace, the record of the frame deltas and the multisampling.
#pragma once

#include "base/OptionParser.h"
#include "shell/linux/RendererKind.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace es {

// Multisampling: the samples per pixel asked for; automatic follows the renderer.
constexpr int32_t kSamplesAutomatic = -1;
constexpr int32_t kMaxSamples = 16;
// What automatic means on a hardware renderer; a software one draws with none.
constexpr int32_t kHardwareSamples = 4;

// Options (one dash or two, "--name=value"):
//   --seed S               the random generator's seed, 0 to 4294967295 (else the time)
//   --trace FILE           one JSON line per frame
//   --record-deltas FILE   the clamped frame deltas, one a line
//   --samples N            0 (off) to kMaxSamples samples per pixel
struct RunOptions {
    enum class Parse { NotMine, Taken, Bad };

    bool hasSeed = false;
    uint32_t seed = 0;
    std::string tracePath;
    std::string deltasPath;
    bool hasSamples = false;
    int32_t samples = 0;

    static const KnownOption kOptions[];
    static const size_t kOptionCount;

    // Takes an option the parser read. NotMine: not one of kOptions. Bad: error says why.
    Parse take(const OptionWord& word, std::string& error);
    // The seed given, else the calendar time in whole seconds.
    uint32_t seedOrTime() const;
    // The samples asked for: the option's, else the stored setting's (kSamplesAutomatic when none).
    int32_t askedSamples(int32_t stored) const;

    static const char* usage();
};

// The samples a context is made with: automatic is kHardwareSamples on hardware and none on a
// software renderer.
int32_t samplesFor(int32_t asked, RendererKind renderer);

// The renderer is known only once a context is current: an automatic choice makes the context
// without multisampling first, looks at the renderer, and on hardware makes it again by unmake()
// then make(kHardwareSamples). make(samples) makes the context current; false when it failed.
// The samples it was made with are left in `made`.
template <typename Make, typename Unmake>
bool makeWithSamples(int32_t asked, const Make& make, const Unmake& unmake, int32_t& made) {
    made = asked == kSamplesAutomatic ? 0 : asked;
    if (!make(made)) return false;
    if (asked != kSamplesAutomatic || currentRendererKind() == RendererKind::Software) return true;
    unmake();
    made = kHardwareSamples;
    return make(made);
}

}  // namespace es
