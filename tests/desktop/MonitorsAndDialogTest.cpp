// Monitor rectangles on an Xvfb split into two monitors, and the settings dialog driven with
// xdotool: it opens with the stored settings, OK writes the five values, Cancel writes nothing.
// GoogleTest ahead of Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include "desktop/DesktopHarness.h"
#include "shell/x11/X11Monitors.h"

#include <glib.h>

#include <string>

namespace es {
namespace desktop {
namespace {

struct DesktopFixture : ::testing::Test {
    Xvfb server;
    TempFolder config;

    void SetUp() override {
        std::string missing;
        if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
    }
    std::string env() const { return "DISPLAY=" + server.display + " "; }
    void shell(const std::string& command) {
        int status = 0;
        const std::string output = run(env() + command + " 2>&1", &status);
        ASSERT_EQ(status, 0) << command << ": " << output;
    }
    std::string settingsFile() const { return config.path + "/emberspire/settings.ini"; }
    std::string readSettings() const { return readWholeFile(settingsFile()); }
};

// 1600 x 600 split into a 1024-wide monitor on the left and the primary, 576 wide, on the right.
struct TwoMonitors : DesktopFixture {
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(server.start(1600, 600));
        shell("xrandr --setmonitor left 1024/270x600/160+0+0 none");
        shell("xrandr --setmonitor '*right' 576/150x600/160+1024+0 none");
    }
    void expectGlRect(const std::string& name, const std::vector<std::string>& args, int x, int y,
                      int width, int height) {
        Child child;
        std::vector<std::string> argv = {programPath(), "--fullscreen", "--data",
                                         test::shippedData()};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(child.start(argv, server.display, {"XDG_CONFIG_HOME=" + config.path}));
        const Window gl = findWindow(server, "^Emberspire OpenGL$");
        ASSERT_NE(gl, 0u) << child.errors();
        int gx = 0;
        int gy = 0;
        int gw = 0;
        int gh = 0;
        ASSERT_TRUE(geometry(server.connection, gl, gx, gy, gw, gh));
        EXPECT_EQ(gx, x);
        EXPECT_EQ(gy, y);
        EXPECT_EQ(gw, width);
        EXPECT_EQ(gh, height);
        sleepSeconds(1.5);
        Image shot;
        ASSERT_TRUE(
            screenshot(server, DefaultRootWindow(server.connection), "monitors-" + name, shot));
        shell("xdotool key Escape");
        EXPECT_EQ(child.wait(10.0), 0) << child.errors();
    }
};

TEST_F(TwoMonitors, XRandRReportsThePrimaryAndTheVirtualScreen) {
    const MonitorLayout layout =
        queryMonitorLayout(server.connection, DefaultScreen(server.connection));
    ASSERT_TRUE(layout.hasPrimary);
    EXPECT_EQ(layout.primary.x, 1024);
    EXPECT_EQ(layout.primary.width, 576);
    EXPECT_EQ(layout.primary.height, 600);
    EXPECT_EQ(layout.virtualScreen.width, 1600);
    EXPECT_EQ(layout.virtualScreen.height, 600);
}

TEST_F(TwoMonitors, PrimaryOnlyCoversThePrimaryMonitor) {
    expectGlRect("primary-only", {"--primary-only"}, 1024, 0, 576, 600);
}

TEST_F(TwoMonitors, AllMonitorsSpansTheVirtualScreen) {
    expectGlRect("all-monitors", {"--all-monitors"}, 0, 0, 1600, 600);
}

// Spanning both, the frame rate goes into the primary monitor's corner, not the window's.
TEST_F(TwoMonitors, TheFrameRateShowsInThePrimaryMonitorsCorner) {
    Child child;
    ASSERT_TRUE(child.start({programPath(), "--fullscreen", "--all-monitors", "--fps", "--data",
                             test::shippedData(), "--dragons", "1"},
                            server.display, {"XDG_CONFIG_HOME=" + config.path}));
    ASSERT_NE(findWindow(server, "^Emberspire OpenGL$"), 0u) << child.errors();
    int primaryCorner = 0;
    int windowCorner = 0;
    for (int i = 0; i < 20 && primaryCorner == 0; ++i) {
        sleepSeconds(0.5);
        Image shot;
        ASSERT_TRUE(screenshot(server, DefaultRootWindow(server.connection), "monitors-fps", shot));
        primaryCorner = windowCorner = 0;
        for (int y = shot.height - 60; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const uint8_t* p = shot.at(x, y);
                if (p[0] < 200 || p[1] < 200 || p[2] > 80) continue;
                if (x >= 1024 && x < 1024 + 160) ++primaryCorner;
                if (x < 160) ++windowCorner;
            }
        }
    }
    EXPECT_GT(primaryCorner, 40) << child.errors();
    EXPECT_EQ(windowCorner, 0);
    shell("xdotool key Escape");
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
}

TEST_F(TwoMonitors, TheStoredFlagDecidesWithoutAnOption) {
    g_mkdir_with_parents((config.path + "/emberspire").c_str(), 0700);
    ASSERT_TRUE(
        g_file_set_contents(settingsFile().c_str(), "[Emberspire]\nPrimaryOnly=0\n", -1, nullptr));
    expectGlRect("stored-primary-only", {}, 1024, 0, 576, 600);
}

TEST_F(DesktopFixture, WithoutAPrimaryMonitorASingleScreen) {
    ASSERT_TRUE(server.start(800, 600));
    const MonitorLayout layout =
        queryMonitorLayout(server.connection, DefaultScreen(server.connection));
    const ScreenRect rect = chooseGlWindowRect(layout, false, 800, 600, false, 0, 0);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 800);
    EXPECT_EQ(rect.height, 600);
}

struct DialogFixture : DesktopFixture {
    Child dialog;
    Window window = 0;

    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(server.start(1024, 768));
    }
    void open(const std::vector<std::string>& environment = {}) {
        std::vector<std::string> entries = {"XDG_CONFIG_HOME=" + config.path, "GTK_A11Y=none",
                                            "NO_AT_BRIDGE=1"};
        entries.insert(entries.end(), environment.begin(), environment.end());
        ASSERT_TRUE(dialog.start({programPath(), "--config"}, server.display, entries));
        window = findWindow(server, "^Emberspire Screen Saver$");
        ASSERT_NE(window, 0u) << dialog.errors();
        sleepSeconds(1.0);
        shell("xdotool windowfocus --sync " + hex(window));
    }
    // From the first control (the background list, focused when the dialog opens): pick the fog,
    // two dragons fewer, trails on, three steps longer, primary screen only, smooth edges off.
    void change() {
        shell("xdotool key Up Tab Left Left Tab space Tab Right Right Right Tab space Tab Down");
        sleepSeconds(0.3);
    }
};

TEST_F(DialogFixture, OkWritesTheFiveValuesAndTheSmoothEdges) {
    open();
    Image shot;
    ASSERT_TRUE(screenshot(server, window, "dialog-open", shot));
    EXPECT_GT(shot.distinctColours(), 50);
    change();
    ASSERT_TRUE(screenshot(server, window, "dialog-changed", shot));
    shell("xdotool key Tab space");  // OK
    EXPECT_EQ(dialog.wait(10.0), 0) << dialog.errors();
    const std::string stored = readSettings();
    for (const char* line : {"NumDragons=4", "WantTrail=1", "TrailLength=53", "BGType=0",
                             "PrimaryOnly=0", "Samples=0"})
        EXPECT_NE(stored.find(line), std::string::npos) << line << " not in:\n" << stored;
    EXPECT_EQ(stored.find("dataPath"), std::string::npos);
}

TEST_F(DialogFixture, OkKeepsTheUsersDataPathAndTheBarEndsWork) {
    g_mkdir_with_parents((config.path + "/emberspire").c_str(), 0700);
    ASSERT_TRUE(g_file_set_contents(settingsFile().c_str(),
                                    "[Emberspire]\nNumDragons=3\ndataPath=/srv/dragon-packs\n", -1,
                                    nullptr));
    open();
    shell("xdotool key Tab End");                // the dragon bar, to its right end: 6
    shell("xdotool key Home");                   // and back to the left end: 1
    shell("xdotool key Tab Tab Tab Tab space");  // trails, primary, smooth edges, OK
    EXPECT_EQ(dialog.wait(10.0), 0) << dialog.errors();
    const std::string stored = readSettings();
    EXPECT_NE(stored.find("NumDragons=1"), std::string::npos) << stored;
    EXPECT_NE(stored.find("dataPath=/srv/dragon-packs"), std::string::npos) << stored;
}

TEST_F(DialogFixture, HelpOpensTheHelpPageWithTheDesktopsBrowser) {
    // A browser of the test's own, the desktop's default for web pages, that notes what it opens.
    const std::string data = config.path + "/data";
    const std::string opened = config.path + "/opened.txt";
    g_mkdir_with_parents((data + "/applications").c_str(), 0700);
    const std::string entry =
        "[Desktop Entry]\nType=Application\nName=Test Browser\nMimeType=text/html;\n"
        "Exec=sh -c 'echo \"$1\" > " +
        opened + "' sh %u\n";
    ASSERT_TRUE(g_file_set_contents((data + "/applications/test-browser.desktop").c_str(),
                                    entry.c_str(), -1, nullptr));
    ASSERT_TRUE(g_file_set_contents((config.path + "/mimeapps.list").c_str(),
                                    "[Default Applications]\ntext/html=test-browser.desktop\n", -1,
                                    nullptr));
    g_mkdir_with_parents((config.path + "/emberspire").c_str(), 0700);
    g_mkdir_with_parents((config.path + "/help pages").c_str(), 0700);
    ASSERT_TRUE(g_file_set_contents((config.path + "/help pages/readme.htm").c_str(),
                                    "<html><body>Help</body></html>\n", -1, nullptr));
    const std::string stored = "[Emberspire]\ndataPath=" + config.path + "/help pages\n";
    ASSERT_TRUE(g_file_set_contents(settingsFile().c_str(), stored.c_str(), -1, nullptr));

    open({"XDG_DATA_HOME=" + data});
    shell("xdotool key Tab Tab Tab Tab Tab Tab Tab space");  // Help: the dialog stays open
    std::string page;
    for (int i = 0; i < 100 && page.empty(); ++i) {
        sleepSeconds(0.1);
        page = readWholeFile(opened);
    }
    EXPECT_NE(page.find(config.path + "/help pages/readme.htm"), std::string::npos)
        << page << dialog.errors();
    EXPECT_TRUE(dialog.running());
    shell("xdotool key shift+Tab space");  // Cancel, just before Help
    EXPECT_EQ(dialog.wait(10.0), 0) << dialog.errors();
}

TEST_F(DialogFixture, CancelWritesNothing) {
    open();
    change();
    shell("xdotool key Tab Tab space");  // Cancel
    EXPECT_EQ(dialog.wait(10.0), 0) << dialog.errors();
    EXPECT_TRUE(readSettings().empty());
}

}  // namespace
}  // namespace desktop
}  // namespace es
