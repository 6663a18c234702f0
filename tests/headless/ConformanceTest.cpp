// Long runs of the headless program on the shipped data, checked for what must hold in every show:
// the height floor, the angle limits, the cut rhythm, state changes only at clip ends, the
// particle limit, no NaN; and that what is drawn (background, trails) never changes what moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headless/RunTrace.h"

namespace es::test {
namespace {

constexpr int kFrames = 3000;
constexpr double kDelta = 0.0311;

struct Config {
    std::string background;
    int dragons;
    std::string trails;
    std::string name() const {
        return background + ", " + std::to_string(dragons) + " dragons, trails " + trails;
    }
};

float f(const Json::Value& v) { return static_cast<float>(v.asDouble()); }

void checkRun(const Config& config, const HeadlessRun& run) {
    SCOPED_TRACE(config.name());
    ASSERT_EQ(run.exitCode, 0) << "see " << run.folder << "/output.txt";
    ASSERT_EQ(run.frames.size(), static_cast<size_t>(kFrames + 1));

    int lastCut = -1;
    float lastCutTimer = 0.0f;
    int cuts = 0;
    int stateChanges = 0;
    int maxParticles = 0;
    for (int i = 0; i <= kFrames; ++i) {
        const Json::Value& frame = run.frames[i];
        ASSERT_TRUE(frame.isObject()) << "frame " << i << ": " << frame.asString();
        ASSERT_EQ(frame["frame"].asInt(), i);
        EXPECT_EQ(frame["dt"].asDouble(), i == 0 ? 0.0 : kDelta) << "frame " << i;

        forEachNumber(frame, "frame " + std::to_string(i),
                      [](double number, const std::string& path) {
                          ASSERT_TRUE(std::isfinite(number)) << path;
                      });

        const int particles = frame["particles"].asInt();
        EXPECT_GE(particles, 0);
        EXPECT_LE(particles, 4000) << "frame " << i;
        maxParticles = std::max(maxParticles, particles);

        const Json::Value& dragons = frame["dragons"];
        ASSERT_EQ(dragons.size(), static_cast<Json::ArrayIndex>(config.dragons));
        for (Json::ArrayIndex d = 0; d < dragons.size(); ++d) {
            const Json::Value& dragon = dragons[d];
            EXPECT_GE(f(dragon["position"][1]), 25.0f) << "frame " << i << " dragon " << d;
            EXPECT_LE(std::fabs(f(dragon["pitch"])), 45.0f) << "frame " << i << " dragon " << d;
            EXPECT_LE(std::fabs(f(dragon["roll"])), 45.0f) << "frame " << i << " dragon " << d;
            const int state = dragon["state"].asInt();
            EXPECT_TRUE(state >= 0 && state <= 3);
            if (i < 2) continue;
            const Json::Value& before = run.frames[i - 1]["dragons"][d];
            if (before["state"].asInt() != state) {
                ++stateChanges;
                // The old clip ran out in this frame: it was not cross-fading and one frame of
                // playback reaches its end. Every change to another state cross-fades.
                EXPECT_EQ(before["blending"].asInt(), 0) << "frame " << i << " dragon " << d;
                EXPECT_GE(f(before["animTime"]) + 1000.0f * static_cast<float>(kDelta),
                          f(before["clipEnd"]) - 0.01f)
                    << "frame " << i << " dragon " << d;
                EXPECT_EQ(dragon["blending"].asInt(), 1) << "frame " << i << " dragon " << d;
            }
        }

        const Json::Value& camera = frame["camera"];
        EXPECT_TRUE(camera["mode"].asInt() >= 0 && camera["mode"].asInt() <= 4);
        EXPECT_TRUE(camera["dragon"].asInt() >= 0 && camera["dragon"].asInt() < config.dragons);
        if (i > 0 && f(camera["cutGrace"]) == 1.0f) {
            const float timer = f(camera["modeTimer"]);
            EXPECT_TRUE(timer >= 10.0f && timer <= 19.0f) << "frame " << i;
            if (lastCut < 0) {
                EXPECT_EQ(i, 17) << "the first cut comes half a second in";
            } else {
                const bool escaped = f(run.frames[i - 1]["camera"]["modeTimer"]) == -1.0f;
                const double since = (i - lastCut) * kDelta;
                if (!escaped) {
                    EXPECT_GE(since, lastCutTimer - 1e-3) << "frame " << i;
                    EXPECT_LE(since, lastCutTimer + kDelta + 1e-3) << "frame " << i;
                }
            }
            lastCut = i;
            lastCutTimer = timer;
            ++cuts;
        }
    }
    // 93 seconds of show: at least five regular cuts, and the dragons changed behaviour.
    EXPECT_GE(cuts, 5);
    EXPECT_GT(stateChanges, 0);
    EXPECT_GT(maxParticles, 0) << "nobody breathed smoke";
}

TEST(Conformance, ThreeThousandFramesInEveryConfiguration) {
    std::vector<Config> configs;
    for (const char* background : {"fog", "sky"})
        for (int dragons : {1, 6})
            for (const char* trails : {"on", "off"})
                configs.push_back({background, dragons, trails});

    std::vector<HeadlessRun> runs(configs.size());
    std::vector<HeadlessRun*> all;
    for (size_t i = 0; i < configs.size(); ++i) {
        runs[i].args = {"--seed",         "42",
                        "--fixed-dt",     "0.0311",
                        "--frames",       std::to_string(kFrames),
                        "--size",         "160x120",
                        "--data",         shippedData(),
                        "--dragons",      std::to_string(configs[i].dragons),
                        "--trails",       configs[i].trails,
                        "--trail-length", "120",
                        "--background",   configs[i].background};
        all.push_back(&runs[i]);
    }
    runAll(all);

    for (size_t i = 0; i < configs.size(); ++i) {
        checkRun(configs[i], runs[i]);
        // The background and the trails only change what is drawn, never what moves.
        for (size_t j = 0; j < i; ++j) {
            if (configs[j].dragons != configs[i].dragons) continue;
            ASSERT_EQ(runs[i].frames.size(), runs[j].frames.size());
            for (size_t k = 0; k < runs[i].frames.size(); ++k) {
                ASSERT_EQ(runs[i].frames[k], runs[j].frames[k])
                    << configs[i].name() << " and " << configs[j].name() << " part at frame " << k;
            }
        }
    }
    if (!::testing::Test::HasFailure()) {
        for (const HeadlessRun& run : runs) removeFolder(run);
    }
}

// The frame size shapes only the projection, so the trace runs here and in the Windows tests use
// small frames; a short full-size run shows that they follow the same show.
TEST(Conformance, TheFrameSizeNeverChangesWhatMoves) {
    std::vector<HeadlessRun> runs(2);
    const char* sizes[] = {"1024x768", "152x112"};
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].args = {"--seed",   "42",     "--fixed-dt",   "0.0311",      "--frames",  "300",
                        "--size",   sizes[i], "--data",       shippedData(), "--dragons", "6",
                        "--trails", "on",     "--background", "sky"};
    }
    runAll({&runs[0], &runs[1]});
    ASSERT_EQ(runs[0].exitCode, 0);
    ASSERT_EQ(runs[0].frames.size(), 301u);
    ASSERT_EQ(runs[1].frames.size(), runs[0].frames.size());
    for (size_t k = 0; k < runs[0].frames.size(); ++k) {
        ASSERT_EQ(runs[0].frames[k], runs[1].frames[k]) << "the sizes part at frame " << k;
    }
    for (const HeadlessRun& run : runs) removeFolder(run);
}

}  // namespace
}  // namespace es::test
