#include "base/DataPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace es {
namespace {

TEST(DataPath, EndWithSeparatorAddsOneOnlyWhereItFits) {
    const std::string sep(1, kPathSeparator);
    struct Case {
        const char* name;
        std::string path;
        size_t size;
        bool ok;
        std::string after;
    };
    const Case cases[] = {
        {"empty becomes the separator", "", 4, true, sep},
        {"appended", "ab", 4, true, "ab" + sep},
        {"already there", "ab" + sep, 4, true, "ab" + sep},
        {"no room for it", "abc", 4, false, "abc"},
    };
    for (const Case& c : cases) {
        char buffer[8] = {};
        std::memcpy(buffer, c.path.c_str(), c.path.size() + 1);
        EXPECT_EQ(endWithSeparator(buffer, c.size), c.ok) << c.name;
        EXPECT_EQ(std::string(buffer), c.after) << c.name;
    }
}

TEST(DataPath, PackPathJoinsFolderAndNameOrRefusesWhatDoesNotFit) {
    Settings settings;
    std::strcpy(settings.dataPath, "/data/");
    char out[kPathBufferSize];
    ASSERT_TRUE(packPath(settings, "c.kvr", out));
    EXPECT_STREQ(out, "/data/c.kvr");

    // The joined path and its NUL must fit the buffer: one character less fits exactly.
    std::string name(kPathBufferSize - 1 - std::strlen(settings.dataPath), 'n');
    ASSERT_TRUE(packPath(settings, name.c_str(), out));
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(kPathBufferSize - 1));
    name += 'n';
    EXPECT_FALSE(packPath(settings, name.c_str(), out));
    EXPECT_STREQ(out, "");

    // A folder with no NUL inside the buffer is refused rather than read past.
    std::memset(settings.dataPath, 'x', sizeof settings.dataPath);
    EXPECT_FALSE(packPath(settings, "c.kvr", out));
}

}  // namespace
}  // namespace es
