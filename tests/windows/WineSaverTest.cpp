// Emberspire.scr under Wine: full screen, preview, settings dialog, the registry it writes and the
// ways it ends. Runs that need the test switches use the test build of the saver; the rest, and a
// check that it ignores the switches, use the shipped one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "windows/WineHarness.h"

namespace es {
namespace {

using wine::Outcome;
using wine::Session;

constexpr const char* kKey = "HKCU\\Software\\Tarnwick\\Emberspire";

class WineSaver : public ::testing::Test {
protected:
    Session& s = wine::session();
    const std::string saver = wine::shippedSaver();
    const std::string testSaver = wine::testSaver();

    void SetUp() override {
        for (const std::string& program : {saver, testSaver}) {
            if (!wine::fileExists(program))
                GTEST_SKIP() << "no Windows build at " << program << " (run scripts/build.sh)";
        }
        ASSERT_TRUE(s.start()) << s.failure;
        deleteKey();
    }

    void TearDown() override {
        if (s.ready) deleteKey();
    }

    void deleteKey() { s.run({"wine", "reg", "delete", kKey, "/f"}, 60); }

    void setValue(const char* name, const char* type, const std::string& value) {
        const Outcome o =
            s.run({"wine", "reg", "add", kKey, "/v", name, "/t", type, "/d", value, "/f"}, 60);
        ASSERT_TRUE(o.finished && o.exitCode == 0) << "reg add " << name;
    }

    wine::RegistryValues query(bool& found) { return s.query(kKey, found); }

    // Points the saver at the shipped data; false when the host build has not made it.
    bool useShippedData() {
        const std::string data = ES_DATA_DIR;
        if (!wine::fileExists(data + "/d.kvr")) return false;
        setValue("dataPath", "REG_SZ", wine::windowsPath(data) + "\\");
        return true;
    }

    std::string readbackSwitch(const std::string& folder, int frame) {
        return "EMBERSPIRE_READBACK=" + wine::windowsPath(folder) + ":" + std::to_string(frame);
    }

    // A fixed seed and delta make the read-back frame the same on every run.
    std::vector<std::string> repeatable(const std::string& folder, int frame) {
        return {readbackSwitch(folder, frame), "EMBERSPIRE_SEED=42", "EMBERSPIRE_FIXED_DT=0.0311"};
    }

    // Starts the saver full screen and waits until it has drawn and its start-up grace, within
    // which input would not count, is over.
    void startPastTheGrace(const std::string& name, pid_t& pid) {
        const std::string folder = wine::freshFolder(name);
        pid = s.spawn({"wine", testSaver, "/s"}, {readbackSwitch(folder, 5)});
        ASSERT_TRUE(wine::waitForFile(folder + "/readback.txt", 180));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }

    void screenshot(const std::string& path) {
        s.run({"import", "-display", s.display, "-window", "root", path}, 60);
    }

    // Distinct colours of a picture file, as ImageMagick counts them.
    long colourCount(const std::string& path) {
        const Outcome o = s.run({"convert", path, "-format", "%k", "info:"}, 60);
        return o.finished && o.exitCode == 0 ? std::strtol(o.output.c_str(), nullptr, 10) : -1;
    }
};

std::map<std::string, std::string> statusOf(const std::string& path) {
    std::map<std::string, std::string> status;
    std::istringstream lines(readWholeFile(path));
    std::string key, value;
    while (lines >> key >> value) status[key] = value;
    return status;
}

TEST_F(WineSaver, WindowsUnitTestsPass) {
    const Outcome o = s.run({"wine", s.bin("win32_shell_tests.exe")}, 300);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.exitCode, 0) << o.output;
}

TEST_F(WineSaver, CommandLineErrorsEndWithMinusOne) {
    for (const char* arguments : {"/x", "/p 123456", "/l", "/a 1"}) {
        std::vector<std::string> argv = {"wine", saver};
        std::istringstream words(arguments);
        std::string word;
        while (words >> word) argv.push_back(word);
        const Outcome o = s.run(argv, 60);
        ASSERT_TRUE(o.finished) << arguments;
        EXPECT_EQ(o.exitCode, 255) << arguments;
    }
}

TEST_F(WineSaver, MissingDataFolderEndsSilently) {
    setValue("dataPath", "REG_SZ", "Z:\\nonexistent\\emberspire\\");
    const std::string folder = wine::freshFolder("missing-data");
    // A message box would keep the saver open until the time limit.
    const Outcome o = s.run({"wine", testSaver, "/s"}, 60, {readbackSwitch(folder, 1)});
    ASSERT_TRUE(o.finished) << "the saver did not end by itself";
    EXPECT_EQ(o.exitCode, 0);
}

// The shipped saver carries none of the switch names and ignores every switch; the test build
// given the same ones ends after its frames with a trace and a read-back, which shows that the
// switches are live there.
TEST_F(WineSaver, ShippedSaverIgnoresTheTestSwitches) {
    if (!useShippedData()) GTEST_SKIP() << "no shipped data in " << ES_DATA_DIR;
    EXPECT_EQ(readWholeFile(saver).find("EMBERSPIRE_"), std::string::npos);
    EXPECT_NE(readWholeFile(testSaver).find("EMBERSPIRE_READBACK"), std::string::npos);

    auto switches = [&](const std::string& folder) {
        std::vector<std::string> all = repeatable(folder, 1);
        all.push_back("EMBERSPIRE_FRAMES=3");
        all.push_back("EMBERSPIRE_TRACE=" + wine::windowsPath(folder + "/trace.jsonl"));
        return all;
    };
    const std::string tested = wine::freshFolder("switches-test-build");
    const auto started = std::chrono::steady_clock::now();
    const Outcome control = s.run({"wine", testSaver, "/s"}, 120, switches(tested));
    const auto needed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(control.finished && control.exitCode == 0)
        << "the test build did not end after 3 frames";
    EXPECT_TRUE(wine::fileExists(tested + "/readback.bmp"));
    const std::string trace = readWholeFile(tested + "/trace.jsonl");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 4) << "frame 0 and three more";

    const std::string shipped = wine::freshFolder("switches-shipped");
    const pid_t pid = s.spawn({"wine", saver, "/s"}, switches(shipped));
    ASSERT_GT(pid, 0);
    // Twice the time the test build took to start, draw its frames and end, and never less than
    // the start-up grace after which movement ends the saver.
    std::this_thread::sleep_for(
        std::max<std::chrono::steady_clock::duration>(2 * needed, std::chrono::seconds(3)));
    EXPECT_TRUE(s.running(pid)) << "the shipped saver obeyed EMBERSPIRE_FRAMES";
    s.moveMouse();
    const Outcome o = s.wait(pid, 60);
    EXPECT_TRUE(o.finished && o.exitCode == 0) << "mouse movement did not end the shipped saver";
    EXPECT_FALSE(wine::fileExists(shipped + "/trace.jsonl")) << "the shipped saver wrote a trace";
    EXPECT_FALSE(wine::fileExists(shipped + "/readback.bmp"))
        << "the shipped saver read its frame back";
}

// The shipped saver holds no read-back probe at all, not even its texts, while the test build
// does; both carry the manifest as resource type 24 (RT_MANIFEST), id 1, as objdump reads the
// resource directory, declaring per-monitor DPI awareness and the version 6 common controls.
TEST_F(WineSaver, ShippedSaverHasItsManifestAndNoProbe) {
    const std::string shipped = readWholeFile(saver);
    const std::string tested = readWholeFile(testSaver);
    for (const char* text : {"readback.bmp", "readback.txt", "mode %s"}) {
        EXPECT_EQ(shipped.find(text), std::string::npos) << text;
        EXPECT_NE(tested.find(text), std::string::npos) << text;
    }
    for (const std::string& program : {saver, testSaver}) {
        const Outcome o = s.run({"i686-w64-mingw32-objdump", "-p", program}, 60);
        if (!o.finished || o.exitCode != 0) GTEST_SKIP() << "no i686-w64-mingw32-objdump";
        std::istringstream lines(o.output.substr(o.output.find("Resource Directory section")));
        std::string line, type, name;
        while (std::getline(lines, line)) {
            const size_t at = line.find("Entry: ID: ");
            if (at == std::string::npos) continue;
            const std::string id = line.substr(at + 11, 8);
            if (at == 6) type = id;  // the type table's entries are indented least
            if (at == 8 && type == "0x000018") name = id;
        }
        EXPECT_EQ(name, "0x000001") << program << " has no manifest resource:\n" << o.output;
    }
    for (const char* text : {"PerMonitorV2", "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/",
                             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""})
        EXPECT_NE(shipped.find(text), std::string::npos) << text;
}

// The offset of the first TGA entry (type 1) of a pack's bytes, 0 when it has none.
uint32_t firstTgaEntry(const std::string& pack) {
    auto u32 = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(pack[at + i]);
        return value;
    };
    if (pack.size() < 24) return 0;
    const uint32_t count = u32(12);
    const uint32_t directory = u32(20);
    for (uint32_t i = 1; i < count && directory + 28 * (i + 1) <= pack.size(); ++i) {
        if (u32(directory + 28 * i + 8) == 1) return u32(directory + 28 * i + 4);
    }
    return 0;
}

// Full screen, the messages of the saver's own rules come above the topmost cover and in front,
// and stay through a mouse movement until the user presses OK; the saver then ends. The model
// reader's box has the OpenGL window for owner, the TGA reader's none.
struct BadPackCase {
    const char* name;
    const char* caption;
    const char* pack;
    bool model;  // spoil the model's identifier, else the first TGA's image type
};

class FullScreenMessage : public WineSaver, public ::testing::WithParamInterface<BadPackCase> {};

TEST_P(FullScreenMessage, ReachesTheUserAndStaysUntilOk) {
    const BadPackCase& c = GetParam();
    const std::string data = wine::freshFolder(std::string("bad-pack-") + c.name);
    for (const char* file : {"c.kvr", "b1.kvr", "d.kvr"}) {
        std::string bytes = readWholeFile(std::string(ES_DATA_DIR) + "/" + file);
        if (bytes.empty()) GTEST_SKIP() << "no shipped data in " << ES_DATA_DIR;
        if (std::string(file) == c.pack) {
            const size_t at = c.model ? bytes.find("MS3D000000") : firstTgaEntry(bytes) + 2;
            ASSERT_TRUE(at != std::string::npos && at > 2) << "nothing to spoil in " << file;
            bytes[at] = c.model ? 'X' : 1;
        }
        std::ofstream(data + "/" + file, std::ios::binary) << bytes;
    }
    setValue("dataPath", "REG_SZ", wine::windowsPath(data) + "\\");
    const pid_t pid = s.spawn({"wine", saver, "/s"});
    const Outcome seen = s.run({"wine", s.bin("message_watch.exe"), c.caption, "look"}, 90);
    ASSERT_TRUE(seen.finished && seen.exitCode == 0) << "no message box appeared";
    EXPECT_NE(seen.output.find("topmost 1"), std::string::npos) << seen.output;
    EXPECT_NE(seen.output.find("foreground 1"), std::string::npos) << seen.output;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    s.moveMouse();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(s.running(pid)) << "moving the mouse took the message away";
    const Outcome pressed = s.run({"wine", s.bin("message_watch.exe"), c.caption, "ok"}, 60);
    EXPECT_TRUE(pressed.finished && pressed.exitCode == 0) << "the message went before OK";
    const Outcome o = s.wait(pid, 60);
    EXPECT_TRUE(o.finished && o.exitCode == 0) << "the saver did not end after the message";
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenMessage,
                         ::testing::Values(BadPackCase{"Model", "Error!", "d.kvr", true},
                                           BadPackCase{"Texture", "Invalid Image", "c.kvr", false}),
                         [](const ::testing::TestParamInfo<BadPackCase>& info) {
                             return std::string(info.param.name);
                         });

// The mode and size the saver reported beside its read-back, then the picture it read back.
void readBack(const std::string& folder, const char* mode, const char* width, const char* height,
              wine::Picture& picture) {
    const auto status = statusOf(folder + "/readback.txt");
    EXPECT_EQ(status.at("mode"), mode);
    EXPECT_EQ(status.at("width"), width);
    EXPECT_EQ(status.at("height"), height);
    ASSERT_TRUE(wine::readBmp(folder + "/readback.bmp", picture));
}

void expectScene(const wine::Picture& picture, bool fog) {
    const wine::PictureFacts facts = wine::factsOf(picture);
    EXPECT_GT(facts.distinctColours, 50u) << "the read-back is (nearly) uniform";
    if (fog) {
        EXPECT_GT(facts.fogShare, 0.05) << "no fog grey in the picture";
    } else {
        EXPECT_GT(facts.greenShare, 0.05) << "no green sky in the picture";
    }
}

class FullScreen : public WineSaver, public ::testing::WithParamInterface<int> {};

TEST_P(FullScreen, RendersTheSceneAndEndsOnMouseMovement) {
    const int background = GetParam();
    if (!useShippedData()) GTEST_SKIP() << "no shipped data in " << ES_DATA_DIR;
    setValue("BGType", "REG_DWORD", std::to_string(background));
    const std::string folder =
        wine::freshFolder(background == 0 ? "fullscreen-fog" : "fullscreen-sky");
    const pid_t pid = s.spawn({"wine", testSaver, "/s"}, repeatable(folder, 90));
    ASSERT_GT(pid, 0);
    const bool rendered = wine::waitForFile(folder + "/readback.txt", 180);
    screenshot(folder + "/screen.png");
    // Movement within the start-up grace would not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    s.moveMouse();
    const Outcome o = s.wait(pid, 60);
    ASSERT_TRUE(rendered) << "no frame was read back";
    EXPECT_TRUE(o.finished) << "mouse movement did not end the saver";
    EXPECT_EQ(o.exitCode, 0);

    wine::Picture picture;
    ASSERT_NO_FATAL_FAILURE(readBack(folder, "fullscreen", "1024", "768", picture));
    EXPECT_EQ(picture.width, 1024);
    EXPECT_EQ(picture.height, 768);
    expectScene(picture, background == 0);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, FullScreen, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Fog" : "Sky");
                         });

TEST_F(WineSaver, FullScreenEndsOnAKey) {
    if (!useShippedData()) GTEST_SKIP() << "no shipped data in " << ES_DATA_DIR;
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(startPastTheGrace("fullscreen-key", pid));
    s.run({"xdotool", "key", "space"}, 30);
    const Outcome o = s.wait(pid, 60);
    EXPECT_TRUE(o.finished) << "a key did not end the saver";
    EXPECT_EQ(o.exitCode, 0);
}

TEST_F(WineSaver, SmallMouseJitterKeepsItRunning) {
    if (!useShippedData()) GTEST_SKIP() << "no shipped data in " << ES_DATA_DIR;
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(startPastTheGrace("fullscreen-jitter", pid));
    s.run({"xdotool", "mousemove_relative", "--", "2", "-2"}, 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_TRUE(s.running(pid)) << "a two-pixel jitter ended the saver";
    s.run({"xdotool", "mousemove_relative", "--", "40", "30"}, 30);
    const Outcome o = s.wait(pid, 30);
    EXPECT_TRUE(o.finished) << "a real movement did not end the saver";
    EXPECT_EQ(o.exitCode, 0);
}

TEST_F(WineSaver, MonitorPowerDownEndsIt) {
    if (!useShippedData()) GTEST_SKIP() << "no shipped data in " << ES_DATA_DIR;
    const pid_t pid = s.spawn({"wine", saver, "/s"});
    // WM_SYSCOMMAND with SC_MONITORPOWER, "power off".
    const Outcome poke = s.run({"wine", s.bin("window_poke.exe"), "0x112", "0xF170", "2"}, 120);
    const Outcome o = s.wait(pid, 60);
    ASSERT_TRUE(poke.finished && poke.exitCode == 0) << poke.output;
    EXPECT_NE(poke.output.find("popup 1 topmost 1"), std::string::npos) << poke.output;
    EXPECT_TRUE(o.finished) << "the power-down request did not end the saver";
    EXPECT_EQ(o.exitCode, 0);
}

TEST_F(WineSaver, PreviewRendersInsideItsPaneAndEndsWithIt) {
    if (!useShippedData()) GTEST_SKIP() << "no shipped data in " << ES_DATA_DIR;
    const std::string folder = wine::freshFolder("preview");
    const Outcome o = s.run({"wine", s.bin("preview_host.exe"), testSaver,
                             wine::windowsPath(folder + "/readback.txt"), "180"},
                            300, repeatable(folder, 30));
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("exited with-pane"), std::string::npos) << o.output;
    wine::Picture picture;
    ASSERT_NO_FATAL_FAILURE(readBack(folder, "preview", "152", "112", picture));
    expectScene(picture, false);
}

// The dialog driver's report: "name value..." lines under "[opened]" and "[changed]".
std::map<std::string, std::string> section(const std::string& report, const std::string& name) {
    std::map<std::string, std::string> lines;
    std::istringstream in(report);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + name + "]";
            continue;
        }
        if (!inside) continue;
        const size_t space = line.find(' ');
        if (line.rfind("text ", 0) == 0 || line.rfind("entry ", 0) == 0) {
            const size_t second = line.find(' ', space + 1);
            lines[line.substr(0, second)] = line.substr(second + 1);
        } else {
            lines[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
    }
    return lines;
}

class SettingsDialogUnderWine : public WineSaver {
protected:
    // Opens the dialog with the given arguments, lets the driver act on it and waits for the end.
    // With a screenshot path, the driver pauses first so that the dialog can be photographed.
    // OK and Cancel end the dialog with 1, a Cancel after a failed save with 2.
    std::string drive(const std::vector<std::string>& saverArguments,
                      const std::vector<std::string>& driver,
                      const std::string& screenshotPath = "", int result = 1) {
        std::vector<std::string> argv = {"wine", saver};
        argv.insert(argv.end(), saverArguments.begin(), saverArguments.end());
        const pid_t pid = s.spawn(argv);
        std::vector<std::string> driverArgv = {"wine", s.bin("dialog_driver.exe")};
        driverArgv.push_back(driver.front());
        if (!screenshotPath.empty()) driverArgv.push_back("pause:3000");
        driverArgv.insert(driverArgv.end(), driver.begin() + 1, driver.end());
        Outcome d;
        if (screenshotPath.empty()) {
            d = s.run(driverArgv, 120);
        } else {
            const std::string report = screenshotPath + ".txt";
            const pid_t driverPid = s.spawn(driverArgv, {}, report);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            for (int i = 0; i < 100 && readWholeFile(report).find("[opened]") == std::string::npos;
                 ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            screenshot(screenshotPath);
            d = s.wait(driverPid, 120);
            d.output = readWholeFile(report);
        }
        const Outcome o = s.wait(pid, 60);
        EXPECT_TRUE(d.finished && d.exitCode == 0) << d.output;
        EXPECT_TRUE(o.finished) << "the dialog did not close";
        EXPECT_EQ(o.exitCode, result) << "the dialog's result";
        return d.output;
    }
};

TEST_F(SettingsDialogUnderWine, FirstRunShowsTheDefaultsAndCancelWritesNothing) {
    const std::string folder = wine::freshFolder("dialog");
    const std::string report =
        drive({"/c"}, {"cancel", "scroll:1011:2", "click:1012"}, folder + "/dialog.png");
    const auto opened = section(report, "opened");
    EXPECT_EQ(opened.at("caption"), "Emberspire Screen Saver");
    EXPECT_EQ(opened.at("dragons"), "6 range 1 6 enabled 1");
    EXPECT_EQ(opened.at("trailLength"), "50 range 10 300 enabled 0");
    EXPECT_EQ(opened.at("trails"), "0");
    EXPECT_EQ(opened.at("primaryOnly"), "0");
    EXPECT_EQ(opened.at("background"), "1 count 2");
    EXPECT_EQ(opened.at("entry 0"), "Apocalyptic Fog (Fastest on slower systems)");
    EXPECT_EQ(opened.at("entry 1"), "Green Gloomy Sky");
    EXPECT_EQ(opened.at("text 1"), "OK");
    EXPECT_EQ(opened.at("text 2"), "Cancel");
    EXPECT_EQ(opened.at("text 1001"), "Help");
    EXPECT_EQ(opened.at("text 1012"), "Display Dragon Flight Trails");
    EXPECT_EQ(opened.at("text 1014"), "Display On Primary Screen Only");
    EXPECT_EQ(opened.at("picture"), "1");
    const auto changed = section(report, "changed");
    EXPECT_EQ(changed.at("dragons"), "1 range 1 6 enabled 1");
    EXPECT_EQ(changed.at("trailLength"), "50 range 10 300 enabled 1");
    // The dialog is an ordinary window, so unlike the OpenGL window it is on the screen, title
    // picture and all.
    EXPECT_GT(colourCount(folder + "/dialog.png"), 200) << "the dialog is not on the screen";

    bool found = true;
    query(found);
    EXPECT_FALSE(found) << "Cancel wrote to the registry";
}

TEST_F(SettingsDialogUnderWine, OkWritesTheFiveValuesAndKeepsTheDataPath) {
    setValue("dataPath", "REG_SZ", "D:\\Mine\\");
    setValue("TrailLength", "REG_DWORD", "50");
    const std::string report =
        drive({"/c:0"}, {"ok", "scroll:1011:0", "click:1012", "scroll:1013:2", "scroll:1013:0",
                         "click:1014", "select:0"});
    const auto changed = section(report, "changed");
    EXPECT_EQ(changed.at("dragons"), "5 range 1 6 enabled 1");
    EXPECT_EQ(changed.at("trailLength"), "39 range 10 300 enabled 1");
    EXPECT_EQ(changed.at("trails"), "1");
    EXPECT_EQ(changed.at("primaryOnly"), "1");

    bool found = false;
    const auto values = query(found);
    ASSERT_TRUE(found);
    const std::map<std::string, std::string> expected = {{"NumDragons", "0x5"},
                                                         {"WantTrail", "0x1"},
                                                         {"TrailLength", "0x27"},
                                                         {"BGType", "0x0"},
                                                         {"PrimaryOnly", "0x0"}};
    for (const auto& [name, data] : expected) {
        ASSERT_TRUE(values.count(name)) << name << " was not written";
        EXPECT_EQ(values.at(name).first, "REG_DWORD") << name;
        EXPECT_EQ(values.at(name).second, data) << name;
    }
    ASSERT_TRUE(values.count("dataPath"));
    EXPECT_EQ(values.at("dataPath").second, "D:\\Mine\\");
}

TEST_F(SettingsDialogUnderWine,
       StoredValuesOutsideTheBarsShowAtTheEndsAndThumbReleaseTakesTheValue) {
    setValue("NumDragons", "REG_DWORD", "0");
    setValue("TrailLength", "REG_DWORD", "900");
    setValue("WantTrail", "REG_DWORD", "1");
    setValue("BGType", "REG_DWORD", "7");
    const std::string report = drive({}, {"ok", "scroll:1013:5:20", "scroll:1011:4:3"});
    const auto opened = section(report, "opened");
    EXPECT_EQ(opened.at("trailLength"), "300 range 10 300 enabled 1");
    EXPECT_EQ(opened.at("background"), "1 count 2") << "a background off the list opens as the sky";
    const auto changed = section(report, "changed");
    EXPECT_EQ(changed.at("trailLength"), "300 range 10 300 enabled 1")
        << "dragging the thumb changes nothing";
    EXPECT_EQ(changed.at("dragons"), "3 range 1 6 enabled 1");

    bool found = false;
    const auto values = query(found);
    ASSERT_TRUE(found);
    EXPECT_EQ(values.at("NumDragons").second, "0x3");
    EXPECT_EQ(values.at("TrailLength").second, "0x12c")
        << "a trail longer than the bar is stored as its end";
    EXPECT_EQ(values.at("BGType").second, "0x1");
}

TEST_F(SettingsDialogUnderWine,
       ARegistryThatRefusesTheSaveShowsWhyKeepsTheDialogOpenAndCancelSaysSo) {
    const std::string report =
        drive({"/c"}, {"failed-ok", "scroll:1011:0", "volatile-parent"}, "", 2);
    s.run({"wine", "reg", "delete", "HKCU\\Software\\Tarnwick", "/f"}, 60);
    const auto error = section(report, "error");
    ASSERT_TRUE(error.count("message")) << report;
    const std::string& message = error.at("message");
    EXPECT_EQ(message.find("The settings could not be saved."), 0u) << message;
    const std::string where =
        "HKEY_CURRENT_USER\\Software\\Tarnwick\\Emberspire: the key cannot be opened "
        "for writing: ";
    const size_t at = message.find(where);
    ASSERT_NE(at, std::string::npos) << message;
    EXPECT_GT(message.size(), at + where.size() + 5) << "the system's reason follows: " << message;
    EXPECT_EQ(error.at("dialogOpen"), "1") << "the dialog stays open after the error";
    bool found = true;
    query(found);
    EXPECT_FALSE(found) << "nothing was written";
}

}  // namespace
}  // namespace es
