#include "shell/linux/KeyFileSettingsStore.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace es {
namespace {

struct KeyFileFixture : ::testing::Test {
    std::string folder;
    std::string path;

    void SetUp() override {
        gchar* made = g_dir_make_tmp("emberspire-settings-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        folder = made;
        g_free(made);
        path = folder + "/emberspire/settings.ini";
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    void write(const std::string& text) {
        g_mkdir_with_parents((folder + "/emberspire").c_str(), 0700);
        ASSERT_TRUE(g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr));
    }
    std::string read() const {
        gchar* text = nullptr;
        gsize length = 0;
        if (!g_file_get_contents(path.c_str(), &text, &length, nullptr)) return std::string();
        std::string result(text, length);
        g_free(text);
        return result;
    }
    void load(Settings& settings, bool& allMonitors) {
        KeyFileSettingsStore store(path);
        loadSettings(store, "/default/", settings, allMonitors);
    }
};

TEST_F(KeyFileFixture, MissingFileGivesTheFirstRun) {
    Settings settings;
    bool allMonitors = false;
    load(settings, allMonitors);
    EXPECT_EQ(settings.NumDragons, 6);
    EXPECT_FALSE(settings.WantTrail);
    EXPECT_EQ(settings.TrailLength, 50);
    EXPECT_EQ(settings.BGType, 1);
    EXPECT_TRUE(allMonitors);
    EXPECT_STREQ(settings.dataPath, "/default/");
}

TEST_F(KeyFileFixture, SaveThenLoadRoundTrips) {
    Settings saved;
    saved.NumDragons = 2;
    saved.TrailLength = 120;
    saved.WantTrail = true;
    saved.BGType = 0;
    KeyFileSettingsStore store(path);
    saveSettings(store, saved, false);

    Settings loaded;
    bool allMonitors = true;
    load(loaded, allMonitors);
    EXPECT_EQ(loaded.NumDragons, 2);
    EXPECT_EQ(loaded.TrailLength, 120);
    EXPECT_TRUE(loaded.WantTrail);
    EXPECT_EQ(loaded.BGType, 0);
    EXPECT_FALSE(allMonitors);
    EXPECT_STREQ(loaded.dataPath, "/default/");
    EXPECT_EQ(read().find("dataPath"), std::string::npos);
    EXPECT_NE(read().find("[Emberspire]"), std::string::npos);
}

TEST_F(KeyFileFixture, SavingKeepsTheUsersDataPathAndComments) {
    write("# my packs\n[Emberspire]\ndataPath=/home/me/packs\nNumDragons=3\n[Other]\nkeep=yes\n");
    KeyFileSettingsStore store(path);
    Settings settings;
    settings.NumDragons = 5;
    saveSettings(store, settings, true);

    const std::string text = read();
    EXPECT_NE(text.find("# my packs"), std::string::npos);
    EXPECT_NE(text.find("dataPath=/home/me/packs"), std::string::npos);
    EXPECT_NE(text.find("NumDragons=5"), std::string::npos);
    EXPECT_NE(text.find("keep=yes"), std::string::npos);
    EXPECT_EQ(text.find("NumDragons=3"), std::string::npos);

    Settings loaded;
    bool allMonitors = false;
    load(loaded, allMonitors);
    EXPECT_STREQ(loaded.dataPath, "/home/me/packs/");
}

TEST_F(KeyFileFixture, DamageCostsOnlyTheDamagedValues) {
    struct Case {
        const char* name;
        std::string text;
        int32_t dragons, trailLength;
    } cases[] = {
        {"a line that is no key", "[Emberspire]\nNumDragons=3\nthis is not a key\nTrailLength=90\n", 3, 90},
        {"a value that is no number", "[Emberspire]\nNumDragons=three\nTrailLength=90\n", 6, 90},
        {"a number too large", "[Emberspire]\nNumDragons=99999999999\nTrailLength=90\n", 6, 90},
        {"invalid UTF-8", "[Emberspire]\nNumDragons=2\nBGType=\xff\xfe\nTrailLength=90\n", 2, 90},
        {"a broken group line", "[Emberspire\nNumDragons=2\n[Emberspire]\nTrailLength=90\n", 6, 90},
        {"keys before any group", "NumDragons=2\n[Emberspire]\nTrailLength=90\n", 6, 90},
        {"binary noise", std::string("\0\x01\x02", 3).c_str(), 6, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        Settings settings;
        bool allMonitors = false;
        load(settings, allMonitors);
        EXPECT_EQ(settings.NumDragons, c.dragons);
        EXPECT_EQ(settings.TrailLength, c.trailLength);
        EXPECT_EQ(settings.BGType, 1);
    }
}

TEST_F(KeyFileFixture, ATooLongDataPathTakesTheDefault) {
    write("[Emberspire]\ndataPath=/" + std::string(300, 'p') + "\n");
    Settings settings;
    bool allMonitors = false;
    load(settings, allMonitors);
    EXPECT_STREQ(settings.dataPath, "/default/");
}

TEST_F(KeyFileFixture, AnUnwritableFolderIsSilentAndLeavesNoTemporaryFile) {
    write("[Emberspire]\nNumDragons=3\n");
    KeyFileSettingsStore store(path);
    saveSettings(store, Settings{}, true);
    GDir* dir = g_dir_open((folder + "/emberspire").c_str(), 0, nullptr);
    ASSERT_NE(dir, nullptr);
    int entries = 0;
    while (g_dir_read_name(dir)) ++entries;
    g_dir_close(dir);
    EXPECT_EQ(entries, 1);

    // A settings folder that is a plain file cannot be made: nothing happens, nothing crashes.
    KeyFileSettingsStore blocked(path + "/settings.ini");
    saveSettings(blocked, Settings{}, true);
    EXPECT_NE(read().find("NumDragons=6"), std::string::npos);
}

TEST_F(KeyFileFixture, DefaultPathFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keepHome = savedHome ? savedHome : "";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_EQ(KeyFileSettingsStore::defaultPath(), path);
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(KeyFileSettingsStore::defaultPath(), "/home/someone/.config/emberspire/settings.ini");
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (savedHome) setenv("HOME", keepHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace es
