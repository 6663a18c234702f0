#include "shell/common/SettingsOverrides.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace es {
namespace {

// Parses every word as a settings option; false at the first word that is not one or is bad.
bool parseAll(const std::vector<const char*>& words, SettingsOverrides& overrides, std::string& error) {
    int index = 0;
    const int count = static_cast<int>(words.size());
    while (index < count) {
        if (overrides.parse(count, words.data(), index, error) != SettingsOverrides::Parse::Taken)
            return false;
    }
    return true;
}

TEST(SettingsOverrides, AppliesGoodOptions) {
    struct Case {
        const char* name;
        std::vector<const char*> words;
        int32_t dragons, trailLength, bgType;
        bool wantTrail, allMonitors;
        const char* dataPath;
    } cases[] = {
        {"nothing", {}, 6, 50, 1, false, true, "/base/"},
        {"dragons", {"--dragons", "3"}, 3, 50, 1, false, true, "/base/"},
        {"one dash and equals", {"-dragons=1"}, 1, 50, 1, false, true, "/base/"},
        {"trails alone", {"--trails"}, 6, 50, 1, true, true, "/base/"},
        {"trails on", {"--trails", "on"}, 6, 50, 1, true, true, "/base/"},
        {"trails off", {"--trails", "off"}, 6, 50, 1, false, true, "/base/"},
        {"trails then a length", {"--trails", "--trail-length", "300"}, 6, 300, 1, true, true, "/base/"},
        {"no trails", {"--trails", "--no-trails"}, 6, 50, 1, false, true, "/base/"},
        {"fog", {"--background", "fog"}, 6, 50, 0, false, true, "/base/"},
        {"sky", {"--background=sky"}, 6, 50, 1, false, true, "/base/"},
        {"primary only", {"--primary-only"}, 6, 50, 1, false, false, "/base/"},
        {"all monitors wins when last", {"--primary-only", "--all-monitors"}, 6, 50, 1, false, true, "/base/"},
        {"data folder", {"--data", "/srv/packs"}, 6, 50, 1, false, true, "/srv/packs/"},
        {"data folder with separator", {"--data", "/srv/packs/"}, 6, 50, 1, false, true, "/srv/packs/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsOverrides overrides;
        std::string error;
        ASSERT_TRUE(parseAll(c.words, overrides, error)) << error;
        Settings settings;
        std::strcpy(settings.dataPath, "/base/");
        bool allMonitors = true;
        ASSERT_TRUE(overrides.apply(settings, allMonitors, error)) << error;
        EXPECT_EQ(settings.NumDragons, c.dragons);
        EXPECT_EQ(settings.TrailLength, c.trailLength);
        EXPECT_EQ(settings.BGType, c.bgType);
        EXPECT_EQ(settings.WantTrail, c.wantTrail);
        EXPECT_EQ(allMonitors, c.allMonitors);
        EXPECT_STREQ(settings.dataPath, c.dataPath);
    }
}

TEST(SettingsOverrides, RefusesBadValues) {
    const std::string longFolder(kPathBufferSize - 1, 'x');
    const std::vector<std::vector<const char*>> cases = {
        {"--dragons", "0"},        {"--dragons", "7"},          {"--dragons", "2x"},
        {"--dragons"},             {"--trail-length", "9"},     {"--trail-length", "301"},
        {"--trails=maybe"},        {"--background", "clouds"},  {"--data", ""},
        {"--data", longFolder.c_str()},
    };
    for (const auto& words : cases) {
        SCOPED_TRACE(words[0]);
        SettingsOverrides overrides;
        std::string error;
        int index = 0;
        EXPECT_EQ(overrides.parse(static_cast<int>(words.size()), words.data(), index, error),
                  SettingsOverrides::Parse::Bad);
        EXPECT_FALSE(error.empty());
    }
}

TEST(SettingsOverrides, LeavesOtherWordsAlone) {
    const std::vector<const char*> words = {"--window", "-root", "plain", "--", "-"};
    for (int i = 0; i < static_cast<int>(words.size()); ++i) {
        SettingsOverrides overrides;
        std::string error;
        int index = i;
        EXPECT_EQ(overrides.parse(static_cast<int>(words.size()), words.data(), index, error),
                  SettingsOverrides::Parse::NotMine);
        EXPECT_EQ(index, i);
    }
}

TEST(SettingsOverrides, TrailsLeavesAFollowingWordThatIsNotOnOrOff) {
    const std::vector<const char*> words = {"--trails", "--window"};
    SettingsOverrides overrides;
    std::string error;
    int index = 0;
    EXPECT_EQ(overrides.parse(2, words.data(), index, error), SettingsOverrides::Parse::Taken);
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(overrides.trails);
}

}  // namespace
}  // namespace es
