// The Windows installer under Wine, used silently as an administrator would script it: what it puts
// where, the saver it installs finding its data and drawing, and an uninstall that leaves the
// machine as it was, the user's settings kept unless asked otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "windows/WineHarness.h"

namespace es {
namespace {

using wine::Outcome;
using wine::Session;

constexpr const char* kUninstallKey =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Emberspire";
constexpr const char* kSettingsKey = "HKCU\\Software\\Tarnwick\\Emberspire";
constexpr const char* kDesktopKey = "HKCU\\Control Panel\\Desktop";
constexpr const char* kInstalledSaver = "C:\\windows\\system32\\Emberspire.scr";
constexpr const char* kInstallFolder = "C:\\Program Files\\Tarnwick\\Emberspire";
// A folder of the user's choosing, below one they already have.
constexpr const char* kGamesFolder = "C:\\Games";
constexpr const char* kChosenFolder = "C:\\Games\\Emberspire";
const std::vector<std::string> kDataFiles = {"c.kvr", "b1.kvr", "d.kvr", "readme.htm"};

std::string setupName() { return std::string("Emberspire-") + ES_VERSION + "-setup.exe"; }

// What an uninstall must leave as it found: every file under drive C: with its size, and the
// machine's and the user's registry as "reg export" writes them.
struct Snapshot {
    std::set<std::string> files;
    std::set<std::string> machine;
    std::set<std::string> user;
};

// The lines in one set and not in the other, for the failure message.
std::string difference(const std::set<std::string>& before, const std::set<std::string>& after) {
    std::string text;
    for (const std::string& line : after) {
        if (!before.count(line)) text += "  + " + line + "\n";
    }
    for (const std::string& line : before) {
        if (!after.count(line)) text += "  - " + line + "\n";
    }
    return text;
}

class WineInstaller : public ::testing::Test {
protected:
    Session& s = wine::session();
    const std::string shippedSetup = std::string(ES_WINDOWS_BUILD_DIR) + "/dist/" + setupName();
    const std::string testSetup =
        std::string(ES_WINDOWS_BUILD_DIR) + "/test-variant/" + setupName();
    wine::RegistryValues desktopBefore;

    void SetUp() override {
        for (const std::string& setup : {shippedSetup, testSetup}) {
            if (!wine::fileExists(setup))
                GTEST_SKIP() << "no installer at " << setup << " (needs makensis)";
        }
        if (!wine::fileExists(std::string(ES_DATA_DIR) + "/d.kvr"))
            GTEST_SKIP() << "no shipped data";
        ASSERT_TRUE(s.start()) << s.failure;
        // Left over from an interrupted run, an installation would spoil every comparison.
        removeInstallations();
        s.run({"wine", "reg", "delete", "HKCU\\Software\\Tarnwick", "/f"}, 60);
        bool found = false;
        desktopBefore = s.query(kDesktopKey, found);
    }

    void TearDown() override {
        if (!s.ready) return;
        removeInstallations();
        std::error_code error;
        std::filesystem::remove_all(unixPath(kGamesFolder), error);
        s.run({"wine", "reg", "delete", "HKCU\\Software\\Tarnwick", "/f"}, 60);
        for (const char* name : {"SCRNSAVE.EXE", "ScreenSaveActive"}) {
            const auto value = desktopBefore.find(name);
            if (value == desktopBefore.end()) {
                s.run({"wine", "reg", "delete", kDesktopKey, "/v", name, "/f"}, 60);
            } else {
                setDesktopValue(name, value->second.second);
            }
        }
    }

    std::string unixPath(const std::string& windowsPath) const {
        std::string path = s.prefix + "/drive_c" + windowsPath.substr(2);
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        return path;
    }

    void removeInstallations() {
        for (const char* folder : {kInstallFolder, kChosenFolder}) {
            if (wine::fileExists(unixPath(folder) + "/uninstall.exe")) uninstall({}, folder);
        }
    }

    void install(const std::string& setup, const std::vector<std::string>& options,
                 const std::string& folder = kInstallFolder) {
        std::vector<std::string> argv = {"wine", setup, "/S"};
        argv.insert(argv.end(), options.begin(), options.end());
        const Outcome o = s.run(argv, 120);
        ASSERT_TRUE(o.finished && o.exitCode == 0) << "the silent install failed: " << o.output;
        ASSERT_TRUE(wine::fileExists(unixPath(folder) + "/uninstall.exe"));
    }

    // Runs the uninstaller as Add/Remove Programs does; it hands over to a copy of itself in the
    // temporary folder and returns at once, so this waits for that copy to end.
    void uninstall(const std::vector<std::string>& options,
                   const std::string& folder = kInstallFolder) {
        std::vector<std::string> argv = {"wine", folder + "\\uninstall.exe", "/S"};
        argv.insert(argv.end(), options.begin(), options.end());
        const Outcome o = s.run(argv, 120);
        ASSERT_TRUE(o.finished && o.exitCode == 0) << "the silent uninstall failed: " << o.output;
        ASSERT_TRUE(s.waitForProgramsToEnd("\\Un.exe", 120)) << "the uninstaller did not end";
    }

    // Windows takes the uninstaller's own copy away at the next start.
    void restart() {
        const Outcome o = s.run({"wineboot", "-r"}, 120);
        ASSERT_TRUE(o.finished && o.exitCode == 0) << "wineboot -r failed";
    }

    std::set<std::string> exportKey(const std::string& key) {
        const std::string file = wine::freshFolder("registry") + "/export.reg";
        const Outcome o = s.run({"wine", "reg", "export", key, wine::windowsPath(file), "/y"}, 60);
        EXPECT_TRUE(o.finished && o.exitCode == 0) << "reg export " << key;
        // The file is UTF-16; every name and value here is ASCII.
        std::string text;
        for (char c : readWholeFile(file)) {
            if (c != '\0' && c != '\r') text += c;
        }
        std::set<std::string> lines;
        std::istringstream in(text);
        std::string line;
        // Wine keeps a note of its own there once a program has shown a window.
        const std::string wineNote =
            "[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters";
        while (std::getline(in, line)) {
            if (line.rfind(wineNote, 0) != 0) lines.insert(line);
        }
        return lines;
    }

    Snapshot snapshot() {
        Snapshot shot;
        const std::filesystem::path drive = s.prefix + "/drive_c";
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(drive, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::string path = std::filesystem::relative(it->path(), drive).string();
            if (it->is_regular_file(error) && !it->is_symlink(error)) {
                shot.files.insert(path + " " + std::to_string(it->file_size(error)));
            } else {
                shot.files.insert(path + "/");
            }
        }
        shot.machine = exportKey("HKLM\\Software");
        shot.user = exportKey("HKCU");
        return shot;
    }

    void expectUnchanged(const Snapshot& before, const Snapshot& after) {
        EXPECT_TRUE(before.files == after.files) << "files:\n"
                                                 << difference(before.files, after.files);
        EXPECT_TRUE(before.machine == after.machine) << "HKLM\\Software:\n"
                                                     << difference(before.machine, after.machine);
        EXPECT_TRUE(before.user == after.user) << "HKCU:\n" << difference(before.user, after.user);
    }

    // The installed test build, with no test switch naming a folder, finds the packs from the
    // folder the settings name (the default one when they name none) and draws the scene.
    void expectInstalledSaverDraws() {
        const std::string folder = wine::freshFolder("installed-readback");
        const pid_t pid = s.spawn({"wine", kInstalledSaver, "/s"},
                                  {"EMBERSPIRE_READBACK=" + wine::windowsPath(folder) + ":30",
                                   "EMBERSPIRE_SEED=42", "EMBERSPIRE_FIXED_DT=0.0311"});
        const bool rendered = wine::waitForFile(folder + "/readback.txt", 180);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        s.moveMouse();
        const Outcome run = s.wait(pid, 60);
        ASSERT_TRUE(rendered) << "the installed saver read no frame back: no data?";
        EXPECT_TRUE(run.finished && run.exitCode == 0);
        wine::Picture picture;
        ASSERT_TRUE(wine::readBmp(folder + "/readback.bmp", picture));
        const wine::PictureFacts facts = wine::factsOf(picture);
        EXPECT_GT(facts.distinctColours, 50u) << "the read-back is (nearly) uniform";
        EXPECT_GT(facts.greenShare, 0.05) << "no green sky, the default background";
    }

    std::optional<std::string> settingsValue(const std::string& name) {
        return registryValue(kSettingsKey, name);
    }

    std::optional<std::string> desktopValue(const std::string& name) {
        return registryValue(kDesktopKey, name);
    }

    std::optional<std::string> registryValue(const std::string& key, const std::string& name) {
        bool found = false;
        const wine::RegistryValues values = s.query(key, found);
        const auto value = values.find(name);
        if (value == values.end()) return std::nullopt;
        return value->second.second;
    }

    void setDesktopValue(const std::string& name, const std::string& data) {
        const Outcome o =
            s.run({"wine", "reg", "add", kDesktopKey, "/v", name, "/d", data, "/f"}, 60);
        ASSERT_TRUE(o.finished && o.exitCode == 0) << "reg add " << name;
    }

    void setScreenSaver(const std::optional<std::string>& saver,
                        const std::optional<std::string>& active) {
        const std::vector<std::pair<std::string, std::optional<std::string>>> values = {
            {"SCRNSAVE.EXE", saver}, {"ScreenSaveActive", active}};
        for (const auto& [name, data] : values) {
            if (data) {
                setDesktopValue(name, *data);
            } else {
                s.run({"wine", "reg", "delete", kDesktopKey, "/v", name, "/f"}, 60);
            }
        }
    }
};

TEST_F(WineInstaller, SilentInstallPutsEverythingInPlaceAndUninstallLeavesNothingBehind) {
    // Windows raises the installer to administrator rights before it starts.
    EXPECT_NE(readWholeFile(shippedSetup).find("level=\"requireAdministrator\""),
              std::string::npos);
    restart();
    const Snapshot before = snapshot();
    install(shippedSetup, {});

    EXPECT_TRUE(readWholeFile(unixPath(kInstalledSaver)) == readWholeFile(wine::shippedSaver()))
        << "the installed saver is not the shipped one";
    long dataBytes = 0;
    for (const std::string& file : kDataFiles) {
        const std::string installed = readWholeFile(unixPath(kInstallFolder) + "/" + file);
        EXPECT_TRUE(installed == readWholeFile(std::string(ES_DATA_DIR) + "/" + file)) << file;
        dataBytes += static_cast<long>(installed.size());
    }

    bool found = false;
    const wine::RegistryValues entry = s.query(kUninstallKey, found);
    ASSERT_TRUE(found) << "no Add/Remove Programs entry";
    const std::string folder = kInstallFolder;
    const std::map<std::string, std::string> expected = {
        {"DisplayName", "Emberspire"},
        {"Publisher", "Tarnwick"},
        {"DisplayVersion", ES_VERSION},
        {"DisplayIcon", folder + "\\uninstall.exe,0"},
        {"InstallLocation", folder},
        {"UninstallString", "\"" + folder + "\\uninstall.exe\""},
        {"QuietUninstallString", "\"" + folder + "\\uninstall.exe\" /S"}};
    for (const auto& [name, data] : expected) {
        ASSERT_TRUE(entry.count(name)) << name;
        EXPECT_EQ(entry.at(name).second, data) << name;
    }
    ASSERT_TRUE(entry.count("EstimatedSize"));
    const long kilobytes = std::strtol(entry.at("EstimatedSize").second.c_str(), nullptr, 16);
    const long saverBytes = static_cast<long>(readWholeFile(wine::shippedSaver()).size());
    EXPECT_GE(kilobytes, (dataBytes + saverBytes) / 1024);
    EXPECT_LE(kilobytes, (dataBytes + saverBytes) / 1024 + 1024)
        << "more than the files and the uninstaller";

    // Checked by default: Emberspire becomes the current screen saver.
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), std::optional<std::string>(kInstalledSaver));
    EXPECT_EQ(desktopValue("ScreenSaveActive"), std::optional<std::string>("1"));

    // Without its data the saver ends at once; from the installed place it finds them and runs
    // until the mouse moves.
    const pid_t pid = s.spawn({"wine", kInstalledSaver, "/s"});
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_TRUE(s.running(pid)) << "the installed saver ended by itself: no data?";
    s.moveMouse();
    const Outcome run = s.wait(pid, 60);
    EXPECT_TRUE(run.finished && run.exitCode == 0)
        << "mouse movement did not end the installed saver";

    uninstall({});
    restart();
    expectUnchanged(before, snapshot());
}

// The same installer script around the test build of the saver: the installed saver, with no
// data folder set, draws the scene from the packs installed beside it. The option left unchecked
// leaves the user's registry untouched.
TEST_F(WineInstaller, InstalledSaverFindsItsDataAndDraws) {
    restart();
    const Snapshot before = snapshot();
    install(testSetup, {"/KEEPSAVER"});
    EXPECT_TRUE(exportKey("HKCU") == before.user)
        << "with the option unchecked the user's registry changed";

    EXPECT_EQ(settingsValue("dataPath"), std::nullopt)
        << "the default folder needs no dataPath setting";
    expectInstalledSaverDraws();

    uninstall({});
    restart();
    expectUnchanged(before, snapshot());
}

// Installed into a folder of the user's choosing, silently with /D= or on the folder page, the
// packs go there and the user's settings name it, so the saver finds them; the uninstaller takes
// the packs and the setting away again, and the folder above the chosen one stays.
struct ChosenFolderCase {
    const char* name;
    bool silent;
};

class ChosenFolder : public WineInstaller,
                     public ::testing::WithParamInterface<ChosenFolderCase> {};

TEST_P(ChosenFolder, SettingsNameTheFolderUntilUninstalled) {
    std::filesystem::create_directories(unixPath(kGamesFolder));
    restart();
    const Snapshot before = snapshot();
    const std::string folder = kChosenFolder;
    if (GetParam().silent) {
        install(testSetup, {"/KEEPSAVER", "/D=" + folder}, folder);
    } else {
        const pid_t setup = s.spawn({"wine", testSetup, "/KEEPSAVER"});
        const Outcome driven = s.run({"wine", s.bin("setup_driver.exe"), folder}, 180);
        const Outcome ended = s.wait(setup, 60);
        ASSERT_TRUE(driven.finished && driven.exitCode == 0)
            << "the wizard was not driven through its folder page: " << driven.output;
        ASSERT_TRUE(ended.finished && ended.exitCode == 0) << "the interactive install failed";
    }
    for (const std::string& file : kDataFiles) {
        EXPECT_TRUE(readWholeFile(unixPath(folder) + "/" + file) ==
                    readWholeFile(std::string(ES_DATA_DIR) + "/" + file))
            << file;
    }
    EXPECT_FALSE(wine::fileExists(unixPath(kInstallFolder))) << "the default folder was made";
    EXPECT_EQ(settingsValue("dataPath"), std::optional<std::string>(folder + "\\"));
    expectInstalledSaverDraws();

    uninstall({}, folder);
    EXPECT_EQ(settingsValue("dataPath"), std::nullopt);
    restart();
    expectUnchanged(before, snapshot());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChosenFolder,
                         ::testing::Values(ChosenFolderCase{"Silent", true},
                                           ChosenFolderCase{"FolderPage", false}),
                         [](const ::testing::TestParamInfo<ChosenFolderCase>& info) {
                             return std::string(info.param.name);
                         });

// A setting of the user's own stays when they change it after the install.
TEST_F(WineInstaller, UninstallKeepsADataPathTheUserChangedSince) {
    std::filesystem::create_directories(unixPath(kGamesFolder));
    install(shippedSetup, {"/KEEPSAVER", std::string("/D=") + kChosenFolder}, kChosenFolder);
    const Outcome add = s.run(
        {"wine", "reg", "add", kSettingsKey, "/v", "dataPath", "/d", "D:\\Packs\\", "/f"}, 60);
    ASSERT_TRUE(add.finished && add.exitCode == 0);
    uninstall({}, kChosenFolder);
    EXPECT_EQ(settingsValue("dataPath"), std::optional<std::string>("D:\\Packs\\"));
}

struct ScreenSaverCase {
    const char* name;
    std::optional<std::string> saver;        // the screen saver before the install
    std::optional<std::string> active;       // ScreenSaveActive before the install
    std::optional<std::string> chosenSince;  // a saver the user picks after the install
    int installs;
};

class ScreenSaverRestore : public WineInstaller,
                           public ::testing::WithParamInterface<ScreenSaverCase> {};

TEST_P(ScreenSaverRestore, UninstallPutsBackTheScreenSaverEmberspireReplaced) {
    const ScreenSaverCase& c = GetParam();
    setScreenSaver(c.saver, c.active);
    for (int i = 0; i < c.installs; ++i) install(shippedSetup, {});
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), std::optional<std::string>(kInstalledSaver));
    if (c.chosenSince) setDesktopValue("SCRNSAVE.EXE", *c.chosenSince);
    uninstall({});
    if (c.chosenSince) {
        EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), c.chosenSince)
            << "the user's later choice was undone";
        EXPECT_EQ(desktopValue("ScreenSaveActive"), std::optional<std::string>("1"));
    } else {
        EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), c.saver);
        EXPECT_EQ(desktopValue("ScreenSaveActive"), c.active);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenSaverRestore,
    ::testing::Values(ScreenSaverCase{"AnotherSaverSwitchedOff", "C:\\windows\\system32\\other.scr",
                                      "0", std::nullopt, 1},
                      ScreenSaverCase{"NoSaverAtAll", std::nullopt, std::nullopt, std::nullopt, 1},
                      ScreenSaverCase{"InstalledTwice", "C:\\windows\\system32\\other.scr", "1",
                                      std::nullopt, 2},
                      ScreenSaverCase{"UserChoseAnotherSince", "C:\\windows\\system32\\other.scr",
                                      "0", "C:\\windows\\system32\\third.scr", 1}),
    [](const ::testing::TestParamInfo<ScreenSaverCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(WineInstaller, UserSettingsSurviveAnUninstallUnlessAsked) {
    install(shippedSetup, {"/KEEPSAVER"});
    const Outcome add = s.run({"wine", "reg", "add", kSettingsKey, "/v", "NumDragons", "/t",
                               "REG_DWORD", "/d", "3", "/f"},
                              60);
    ASSERT_TRUE(add.finished && add.exitCode == 0);
    uninstall({});
    bool found = false;
    const wine::RegistryValues kept = s.query(kSettingsKey, found);
    ASSERT_TRUE(found) << "a plain uninstall removed the user's settings";
    ASSERT_TRUE(kept.count("NumDragons"));
    EXPECT_EQ(kept.at("NumDragons").second, "0x3");

    install(shippedSetup, {"/KEEPSAVER"});
    uninstall({"/REMOVESETTINGS"});
    s.query(kSettingsKey, found);
    EXPECT_FALSE(found) << "/REMOVESETTINGS kept the settings";
    s.query("HKCU\\Software\\Tarnwick", found);
    EXPECT_FALSE(found) << "the empty publisher key stayed";
}

}  // namespace
}  // namespace es
