#include "shell/common/SettingsRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace es {
namespace {

// A store in memory that records what was written, in order; `refused` names a value it will
// not take.
struct MemoryStore final : SettingsValueStore {
    std::map<std::string, int32_t> numbers;
    std::map<std::string, std::string> texts;
    bool writable = true;
    std::string refused;
    std::vector<std::string> written;

    void beginRead() override {}
    bool readNumber(const char* name, int32_t& value) override {
        auto it = numbers.find(name);
        if (it == numbers.end()) return false;
        value = it->second;
        return true;
    }
    bool readText(const char* name, char* buffer, size_t size) override {
        auto it = texts.find(name);
        if (it == texts.end() || it->second.size() >= size) return false;
        std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
        return true;
    }
    void endRead() override {}
    bool beginWrite() override {
        if (!writable) failure = "the store is closed";
        return writable;
    }
    bool writeNumber(const char* name, int32_t value) override {
        written.push_back(name);
        if (refused == name) {
            failure = refused + " was refused";
            return false;
        }
        numbers[name] = value;
        return true;
    }
    bool endWrite() override { return true; }
};

constexpr const char* kDefaultFolder = "/usr/share/emberspire/";

struct LoadCase {
    const char* name;
    std::map<std::string, int32_t> stored;
    int32_t dragons, trailLength, bgType;
    bool wantTrail, allMonitors;
};

TEST(SettingsRules, LoadsNumbersWithDefaultsAndLimits) {
    const LoadCase cases[] = {
        {"first run", {}, 6, 50, 1, false, true},
        {"six dragons", {{"NumDragons", 6}}, 6, 50, 1, false, true},
        {"seven dragons", {{"NumDragons", 7}}, 6, 50, 1, false, true},
        {"a hundred dragons", {{"NumDragons", 100}}, 6, 50, 1, false, true},
        {"three dragons", {{"NumDragons", 3}}, 3, 50, 1, false, true},
        {"no dragons", {{"NumDragons", 0}}, 1, 50, 1, false, true},
        {"negative dragons", {{"NumDragons", -5}}, 1, 50, 1, false, true},
        {"trail flag of 2", {{"WantTrail", 2}}, 6, 50, 1, true, true},
        {"primary only of 0", {{"PrimaryOnly", 0}}, 6, 50, 1, false, false},
        {"primary only of 2", {{"PrimaryOnly", 2}}, 6, 50, 1, false, true},
        {"trail length as stored", {{"TrailLength", 120}}, 6, 120, 1, false, true},
        {"trail length below the bar", {{"TrailLength", 5}, {"WantTrail", 1}}, 6, 5, 1, true, true},
        {"longest trail", {{"TrailLength", 300}, {"WantTrail", 1}}, 6, 300, 1, true, true},
        {"one past the longest trail",
         {{"TrailLength", 301}, {"WantTrail", 1}},
         6,
         300,
         1,
         true,
         true},
        {"three million trail points",
         {{"TrailLength", 3000000}, {"WantTrail", 1}},
         6,
         300,
         1,
         true,
         true},
        {"largest trail length",
         {{"TrailLength", 2147483647}, {"WantTrail", 1}},
         6,
         300,
         1,
         true,
         true},
        {"long trail, trails off", {{"TrailLength", 5000}}, 6, 300, 1, false, true},
        {"zero trail length, trails on",
         {{"TrailLength", 0}, {"WantTrail", 1}},
         6,
         1,
         1,
         true,
         true},
        {"negative trail length, trails on",
         {{"TrailLength", -9}, {"WantTrail", 1}},
         6,
         1,
         1,
         true,
         true},
        {"zero trail length, trails off", {{"TrailLength", 0}}, 6, 0, 1, false, true},
        {"fog", {{"BGType", 0}}, 6, 50, 0, false, true},
        {"sky", {{"BGType", 1}}, 6, 50, 1, false, true},
        {"unknown background", {{"BGType", 7}}, 6, 50, 1, false, true},
        {"background past the list", {{"BGType", 2}, {"PrimaryOnly", 0}}, 6, 50, 1, false, false},
        {"no background selected", {{"BGType", -1}}, 6, 50, 1, false, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        store.numbers = c.stored;
        Settings settings;
        bool allMonitors = false;
        loadSettings(store, kDefaultFolder, settings, allMonitors);
        EXPECT_EQ(settings.NumDragons, c.dragons);
        EXPECT_EQ(settings.TrailLength, c.trailLength);
        EXPECT_EQ(settings.BGType, c.bgType);
        EXPECT_EQ(settings.WantTrail, c.wantTrail);
        EXPECT_EQ(allMonitors, c.allMonitors);
    }
}

TEST(SettingsRules, DataPathEndsWithTheSeparator) {
    const std::string tooLong(kStoredDataPathSize, 'x');  // 259 characters do not fit with the NUL
    const std::string longest(kStoredDataPathSize - 1, 'y');
    struct Case {
        const char* name;
        bool stored;
        std::string text, expected;
    } cases[] = {
        {"missing", false, "", kDefaultFolder},
        {"without separator", true, "/srv/dragons", "/srv/dragons/"},
        {"with separator", true, "/srv/dragons/", "/srv/dragons/"},
        {"empty", true, "", "/"},
        {"too long for the store", true, tooLong, kDefaultFolder},
        {"longest stored text", true, longest, longest + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        if (c.stored) store.texts["dataPath"] = c.text;
        Settings settings;
        bool allMonitors = false;
        loadSettings(store, kDefaultFolder, settings, allMonitors);
        EXPECT_EQ(std::string(settings.dataPath), c.expected);
    }
}

TEST(SettingsRules, SavesTheFiveNumbersInOrderAndNeverTheDataPath) {
    MemoryStore store;
    store.numbers = {{"WantTrail", 2}, {"PrimaryOnly", 2}, {"NumDragons", 4}};
    store.texts["dataPath"] = "/home/me/packs";
    Settings settings;
    bool allMonitors = false;
    loadSettings(store, kDefaultFolder, settings, allMonitors);
    store.written.clear();

    EXPECT_TRUE(saveSettings(store, settings, allMonitors));
    EXPECT_EQ(store.written, (std::vector<std::string>{"NumDragons", "WantTrail", "TrailLength",
                                                       "BGType", "PrimaryOnly"}));
    EXPECT_EQ(store.numbers["WantTrail"], 1);
    EXPECT_EQ(store.numbers["PrimaryOnly"], 1);
    EXPECT_EQ(store.numbers["NumDragons"], 4);
    EXPECT_EQ(store.texts["dataPath"], "/home/me/packs");
}

TEST(SettingsRules, AStoreThatCannotBeOpenedForWritingGetsNothingAndSaysSo) {
    MemoryStore store;
    store.writable = false;
    EXPECT_FALSE(saveSettings(store, Settings{}, true));
    EXPECT_TRUE(store.written.empty());
    EXPECT_EQ(store.failure, "the store is closed");
}

TEST(SettingsRules, AValueTheStoreRefusesFailsTheSaveButTheOthersAreStillWritten) {
    MemoryStore store;
    store.refused = "TrailLength";
    Settings settings;
    settings.BGType = 0;
    EXPECT_FALSE(saveSettings(store, settings, false));
    EXPECT_EQ(store.failure, "TrailLength was refused");
    EXPECT_EQ(store.written.size(), 5u);
    EXPECT_EQ(store.numbers["BGType"], 0);
    EXPECT_EQ(store.numbers["PrimaryOnly"], 0);

    // The next save starts clean.
    store.refused.clear();
    EXPECT_TRUE(saveSettings(store, settings, false));
    EXPECT_TRUE(store.failure.empty());
}

}  // namespace
}  // namespace es
