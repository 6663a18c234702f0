#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/headless/HeadlessOptions.h"

namespace es {
namespace {

bool parse(std::vector<const char*> words, HeadlessOptions& options, std::string& error) {
    words.insert(words.begin(), "emberspire");
    return options.parse(static_cast<int>(words.size()), words.data(), error);
}

TEST(HeadlessOptions, TheFullCommandLine) {
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(
        parse({"--headless", "--seed",     "42",      "--fixed-dt",     "0.0311",   "--frames",
               "3000",       "--trace",    "t.jsonl", "--size",         "1280x720", "--dragons",
               "6",          "--trails",   "on",      "--trail-length", "120",      "--background",
               "fog",        "--data",     "/d",      "--shots",        "out",      "--shot-every",
               "300",        "--benchmark"},
              o, error))
        << error;
    EXPECT_TRUE(o.run.hasSeed);
    EXPECT_EQ(o.run.seed, 42u);
    EXPECT_TRUE(o.hasFixedDt);
    EXPECT_EQ(o.fixedDt, 0.0311);
    EXPECT_EQ(o.frames, 3000);
    EXPECT_EQ(o.run.tracePath, "t.jsonl");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.shotDir, "out");
    EXPECT_EQ(o.shotEvery, 300);
    EXPECT_TRUE(o.benchmark);
    EXPECT_TRUE(o.overrides.hasDragons);
    EXPECT_EQ(o.overrides.dragons, 6);
    EXPECT_TRUE(o.overrides.trails);
    EXPECT_EQ(o.overrides.background, 0);
    EXPECT_EQ(o.overrides.dataPath, "/d");
}

TEST(HeadlessOptions, Defaults) {
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless"}, o, error));
    EXPECT_FALSE(o.run.hasSeed);
    EXPECT_FALSE(o.hasFixedDt);
    EXPECT_FALSE(o.hasFrames);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_TRUE(o.run.tracePath.empty());
}

TEST(HeadlessOptions, AcceptsEveryForm) {
    struct Case {
        const char* name;
        std::vector<const char*> words;
        uint32_t seed;
        int64_t frames;
        int32_t width;
    } cases[] = {
        {"any order", {"--frames", "7", "--headless", "--seed", "3"}, 3, 7, 640},
        {"equals", {"--seed=5", "--frames=9", "--size=320x200"}, 5, 9, 320},
        {"one dash, as emberspire passes it on",
         {"-headless", "-seed", "8", "-frames", "1"},
         8,
         1,
         640},
        {"settings between",
         {"--seed", "1", "--dragons=2", "--frames", "2", "--trails"},
         1,
         2,
         640},
        {"-- at the end", {"--seed", "4", "--frames", "4", "--"}, 4, 4, 640},
        {"a display system, passed on", {"--x11", "--seed", "2", "-wayland"}, 2, 0, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.words, o, error)) << error;
        EXPECT_EQ(o.run.seed, c.seed);
        EXPECT_EQ(o.frames, c.frames);
        EXPECT_EQ(o.width, c.width);
    }
}

TEST(HeadlessOptions, RefusesBadValuesInOneStyle) {
    struct Case {
        std::vector<const char*> words;
        std::string error;
    } cases[] = {
        {{"--seed", "-1"}, "--seed must be 0 to 4294967295, not -1"},
        {{"--seed", "4294967296"}, "--seed must be 0 to 4294967295, not 4294967296"},
        {{"--seed", "x"}, "--seed must be 0 to 4294967295, not x"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt must be 0 or more, not -0.1"},
        {{"--fixed-dt", "nan"}, "--fixed-dt must be 0 or more, not nan"},
        {{"--fixed-dt", ""}, "--fixed-dt must be 0 or more, not empty"},
        {{"--frames", "-5"}, "--frames must be 0 to 9223372036854775807, not -5"},
        {{"--size", "640"}, "--size must be WIDTHxHEIGHT, not 640"},
        {{"--size", "0x480"}, "--size width must be 1 to 16384, not 0"},
        {{"--size", "640x480x2"}, "--size height must be 1 to 16384, not 480x2"},
        {{"--size", "99999x10"}, "--size width must be 1 to 16384, not 99999"},
        {{"--shot-every", "0"}, "--shot-every must be 1 to 9223372036854775807, not 0"},
        {{"--shots", "out"}, "--shots needs --shot-every"},
        {{"--samples", "17"}, "--samples must be 0 to 16, not 17"},
        {{"--replay-deltas", "d", "--fixed-dt", "0.03"},
         "--replay-deltas and --fixed-dt both give the deltas; give one"},
        {{"--frames"}, "--frames needs a value (see emberspire --headless --help)"},
        {{"--wobble"}, "unknown option --wobble (see emberspire --headless --help)"},
        {{"stray"}, "unexpected argument \"stray\" (see emberspire --headless --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        HeadlessOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.words, o, error));
        EXPECT_EQ(c.error, error);
    }
}

}  // namespace
}  // namespace es
