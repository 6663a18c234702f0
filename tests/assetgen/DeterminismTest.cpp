// Two runs of the generator write byte-identical files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "packwriter/FileBytes.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetgenDeterminism, TwoRunsWriteTheSameBytes) {
    const char* program = std::getenv("EMBERSPIRE_ASSETGEN");
    ASSERT_NE(program, nullptr);
    const es::TempFolder folder("assetgen-twice");
    ASSERT_FALSE(folder.path.empty());
    const fs::path base = folder.path;
    const char* names[] = {"c.kvr",   "b1.kvr",  "d.kvr",         "readme.htm",
                           "106.bmp", "107.bmp", "emberspire.ico"};
    for (const char* run : {"a", "b"}) {
        fs::create_directories(base / run);
        std::string command =
            std::string(program) + " " + (base / run).string() + " " + (base / run).string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const char* name : names) {
        std::vector<unsigned char> a, b;
        ASSERT_TRUE(es::readFileBytes((base / "a" / name).string(), a)) << name;
        ASSERT_TRUE(es::readFileBytes((base / "b" / name).string(), b)) << name;
        EXPECT_GT(a.size(), 0u) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
    }
}

}  // namespace
