// The headless program as a user runs it: what a failed load says and returns, the trace's shape,
// shots into a folder that does not exist yet, and the benchmark figures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "headless/RunTrace.h"
#include "support/WholeFile.h"

namespace es::test {
namespace {

std::string output(const HeadlessRun& run) { return readWholeFile(run.folder + "/output.txt"); }

TEST(HeadlessProgram, AMissingDataFolderFailsWithTheReason) {
    HeadlessRun run;
    run.args = {"--seed", "1",      "--fixed-dt", "0.02",   "--frames",
                "5",      "--size", "32x24",      "--data", "/nonexistent-emberspire-data"};
    runAll({&run});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(output(run).find("c.kvr"), std::string::npos) << output(run);
    EXPECT_NE(output(run).find("the data folder /nonexistent-emberspire-data/ cannot be opened"),
              std::string::npos)
        << output(run);
    EXPECT_TRUE(run.frames.empty()) << "no frame of a world that never loaded";
    removeFolder(run);
}

TEST(HeadlessProgram, BadOptionsAreRefusedWithUsage) {
    HeadlessRun run;
    run.args = {"--frames", "ten"};
    runAll({&run});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(output(run).find("--frames"), std::string::npos) << output(run);
    removeFolder(run);
}

TEST(HeadlessProgram, ShippedDataRunWritesTraceShotsAndFigures) {
    HeadlessRun run;
    run.args = {"--seed",    "42",     "--fixed-dt",   "0.25",   "--frames",
                "6",         "--size", "64x48",        "--data", shippedData(),
                "--dragons", "2",      "--shot-every", "3",      "--benchmark"};
    run.shots = true;
    runAll({&run});
    ASSERT_EQ(run.exitCode, 0) << output(run);
    ASSERT_EQ(run.frames.size(), 7u);
    EXPECT_EQ(run.frames[0]["dt"].asDouble(), 0.0);
    EXPECT_EQ(run.frames[1]["dt"].asDouble(), 0.1) << "a quarter second is clamped to a tenth";
    EXPECT_EQ(run.frames[6]["frame"].asInt(), 6);
    EXPECT_EQ(run.frames[6]["dragons"].size(), 2u);
    EXPECT_TRUE(std::ifstream(run.shotPath(3)).good());
    EXPECT_TRUE(std::ifstream(run.shotPath(6)).good());
    EXPECT_FALSE(std::ifstream(run.shotPath(4)).good());
    const std::string figures = output(run);
    for (const char* line : {"frames per second:", "World::update:", "drawing:", "whole frame:"})
        EXPECT_NE(figures.find(line), std::string::npos) << figures;
    removeFolder(run);
}

}  // namespace
}  // namespace es::test
