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
    ASSERT_TRUE(parse({"--headless", "--seed", "42", "--fixed-dt", "0.0311", "--frames", "3000",
                       "--trace", "t.jsonl", "--size", "1280x720", "--dragons", "6", "--trails", "on",
                       "--trail-length", "120", "--background", "fog", "--data", "/d",
                       "--shots", "out", "--shot-every", "300", "--benchmark"},
                      o, error))
        << error;
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.hasFixedDt);
    EXPECT_EQ(o.fixedDt, 0.0311);
    EXPECT_EQ(o.frames, 3000);
    EXPECT_EQ(o.tracePath, "t.jsonl");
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
    EXPECT_FALSE(o.hasSeed);
    EXPECT_FALSE(o.hasFixedDt);
    EXPECT_FALSE(o.hasFrames);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_TRUE(o.tracePath.empty());
}

TEST(HeadlessOptions, RefusesBadValues) {
    const std::vector<std::vector<const char*>> bad = {
        {"--seed", "-1"},         {"--seed", "4294967296"}, {"--seed", "x"},
        {"--fixed-dt", "-0.1"},   {"--fixed-dt", "nan"},    {"--fixed-dt", ""},
        {"--frames", "-5"},       {"--size", "640"},        {"--size", "0x480"},
        {"--size", "640x480x2"},  {"--size", "99999x10"},   {"--shot-every", "0"},
        {"--shots", "out"},       {"--dragons", "0"},       {"--frames"},
        {"--wobble"},
    };
    for (const auto& words : bad) {
        HeadlessOptions o;
        std::string error;
        EXPECT_FALSE(parse(words, o, error)) << words[0] << " " << (words.size() > 1 ? words[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace es
