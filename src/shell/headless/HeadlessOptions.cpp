#include "shell/headless/HeadlessOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace es {

namespace {

constexpr int32_t kMaxSide = 16384;

bool parseUnsigned(const char* text, uint64_t maximum, uint64_t& out) {
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > maximum) return false;
    out = value;
    return true;
}

bool parseSize(const char* text, int32_t& w, int32_t& h) {
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    const std::string left(text, x);
    uint64_t a = 0;
    uint64_t b = 0;
    if (!parseUnsigned(left.c_str(), kMaxSide, a) || !parseUnsigned(x + 1, kMaxSide, b)) return false;
    if (a == 0 || b == 0) return false;
    w = static_cast<int32_t>(a);
    h = static_cast<int32_t>(b);
    return true;
}

bool parseSeconds(const char* text, double& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0) return false;
    out = value;
    return true;
}

}  // namespace

bool HeadlessOptions::parse(int argc, const char* const* argv, std::string& error) {
    int i = 1;
    while (i < argc) {
        switch (overrides.parse(argc, argv, i, error)) {
            case SettingsOverrides::Parse::Taken: continue;
            case SettingsOverrides::Parse::Bad: return false;
            case SettingsOverrides::Parse::NotMine: break;
        }
        const std::string arg = argv[i];
        if (arg == "--headless") { ++i; continue; }
        if (arg == "--benchmark") { benchmark = true; ++i; continue; }
        if (arg == "--help" || arg == "-h") { help = true; ++i; continue; }
        if (i + 1 >= argc) {
            error = "unknown option or missing value: " + arg;
            return false;
        }
        const char* value = argv[i + 1];
        uint64_t number = 0;
        if (arg == "--seed") {
            if (!parseUnsigned(value, UINT32_MAX, number)) {
                error = "--seed takes a number from 0 to 4294967295";
                return false;
            }
            hasSeed = true;
            seed = static_cast<uint32_t>(number);
        } else if (arg == "--fixed-dt") {
            if (!parseSeconds(value, fixedDt)) {
                error = "--fixed-dt takes a delta in seconds, 0 or more";
                return false;
            }
            hasFixedDt = true;
        } else if (arg == "--frames") {
            if (!parseUnsigned(value, INT64_MAX, number)) {
                error = "--frames takes a frame count";
                return false;
            }
            hasFrames = true;
            frames = static_cast<int64_t>(number);
        } else if (arg == "--trace") {
            tracePath = value;
        } else if (arg == "--size") {
            if (!parseSize(value, width, height)) {
                error = "--size takes WIDTHxHEIGHT, each from 1 to 16384";
                return false;
            }
        } else if (arg == "--shots") {
            shotDir = value;
        } else if (arg == "--shot-every") {
            if (!parseUnsigned(value, INT64_MAX, number) || number == 0) {
                error = "--shot-every takes a frame count of 1 or more";
                return false;
            }
            shotEvery = static_cast<int64_t>(number);
        } else {
            error = "unknown option: " + arg;
            return false;
        }
        i += 2;
    }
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
