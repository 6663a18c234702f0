#include "shell/common/SettingsOverrides.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace es {
namespace {

// Reads the words with a parser that knows only the settings options (one dash or two), as a
// program's parser does; false at the first word that is no such option or is bad.
bool parseAll(const std::vector<const char*>& words, SettingsOverrides& overrides,
              std::string& error) {
    OptionParser parser("emberspire", true);
    parser.add(SettingsOverrides::kOptions, SettingsOverrides::kOptionCount);
    parser.start(static_cast<int>(words.size()), words.data(), 0);
    OptionWord word;
    while (parser.next(word, error)) {
        if (overrides.take(word, error) != SettingsOverrides::Parse::Taken) {
            if (error.empty()) error = "not a settings option: " + word.value;
            return false;
        }
    }
    return error.empty();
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
        {"trails then a length",
         {"--trails", "--trail-length", "300"},
         6,
         300,
         1,
         true,
         true,
         "/base/"},
        {"no trails", {"--trails", "--no-trails"}, 6, 50, 1, false, true, "/base/"},
        {"fog", {"--background", "fog"}, 6, 50, 0, false, true, "/base/"},
        {"sky", {"--background=sky"}, 6, 50, 1, false, true, "/base/"},
        {"primary only", {"--primary-only"}, 6, 50, 1, false, false, "/base/"},
        {"all monitors wins when last",
         {"--primary-only", "--all-monitors"},
         6,
         50,
         1,
         false,
         true,
         "/base/"},
        {"data folder", {"--data", "/srv/packs"}, 6, 50, 1, false, true, "/srv/packs/"},
        {"data folder with separator",
         {"--data", "/srv/packs/"},
         6,
         50,
         1,
         false,
         true,
         "/srv/packs/"},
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

TEST(SettingsOverrides, RefusesBadValuesInOneStyle) {
    const std::string longFolder(kPathBufferSize - 1, 'x');
    struct Case {
        std::vector<const char*> words;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--dragons", "0"}, "--dragons must be 1 to 6, not 0"},
        {{"--dragons", "9"}, "--dragons must be 1 to 6, not 9"},
        {{"-dragons=2x"}, "--dragons must be 1 to 6, not 2x"},
        {{"--dragons", ""}, "--dragons must be 1 to 6, not empty"},
        {{"--dragons"}, "--dragons needs a value (see emberspire --help)"},
        {{"--trail-length", "9"}, "--trail-length must be 10 to 300, not 9"},
        {{"--trail-length=301"}, "--trail-length must be 10 to 300, not 301"},
        {{"--trails=maybe"}, "--trails must be on or off, not maybe"},
        {{"--no-trails=on"}, "--no-trails takes no value (see emberspire --help)"},
        {{"--background", "clouds"}, "--background must be fog or sky, not clouds"},
        {{"--data", ""}, "--data needs a folder"},
        {{"--data", longFolder.c_str()}, "--data: the folder name is longer than 258 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        SettingsOverrides overrides;
        std::string error;
        EXPECT_FALSE(parseAll(c.words, overrides, error));
        EXPECT_EQ(c.error, error);
    }
}

TEST(SettingsOverrides, LeavesOtherOptionsToTheProgram) {
    static const KnownOption window[] = {{"window"}};
    OptionParser parser("emberspire", true);
    parser.add(window, 1);
    parser.add(SettingsOverrides::kOptions, SettingsOverrides::kOptionCount);
    const std::vector<const char*> words = {"--window", "plain", "--trails", "--window"};
    parser.start(static_cast<int>(words.size()), words.data(), 0);
    SettingsOverrides overrides;
    std::vector<SettingsOverrides::Parse> results;
    OptionWord word;
    std::string error;
    while (parser.next(word, error)) results.push_back(overrides.take(word, error));
    using P = SettingsOverrides::Parse;
    // "--trails" leaves the next word alone when it is not on or off.
    EXPECT_EQ((std::vector<P>{P::NotMine, P::NotMine, P::Taken, P::NotMine}), results);
    EXPECT_TRUE(overrides.hasTrails);
    EXPECT_TRUE(overrides.trails);
}

}  // namespace
}  // namespace es
