// The program in each of its X11 modes on a private Xvfb: it starts, draws the show, follows its
// window, ends on the input of its mode only, and tears down cleanly on a signal.
// GoogleTest ahead of Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include "desktop/DesktopHarness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <string>

namespace es {
namespace desktop {
namespace {

constexpr const char* kHostName = "^Emberspire$";
constexpr const char* kGlName = "^Emberspire OpenGL$";
constexpr int kClearGrey = 26;  // 0.1 of full scale, as the server stores it

struct ShellFixture : ::testing::Test {
    Xvfb server;
    TempFolder config;

    void SetUp() override {
        std::string missing;
        if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
        ASSERT_TRUE(server.start()) << "Xvfb did not start";
    }

    bool launch(Child& child, std::vector<std::string> args,
                std::vector<std::string> environment = {}) {
        args.insert(args.begin(), programPath());
        args.push_back("--data");
        args.push_back(test::shippedData());
        environment.push_back("XDG_CONFIG_HOME=" + config.path);
        return child.start(args, server.display, environment);
    }

    // Shots a second apart: the show is drawn (not one flat colour) and it moves. The show is
    // seeded from the clock, and some views (a far dragon in the fog) change little in a second,
    // so the second shot is taken again for a few seconds before the show counts as still.
    void expectShowDrawn(Window window, const std::string& name, Image& first, Image& second) {
        // The window exists before the packs are loaded: wait for the first frames (a busy machine
        // may take a while).
        for (int i = 0; i < 30; ++i) {
            sleepSeconds(0.5);
            ASSERT_TRUE(screenshot(server, window, name + "-1", first));
            if (first.distinctColours() > 50) break;
        }
        for (int i = 0; i < 5; ++i) {
            sleepSeconds(1.0);
            ASSERT_TRUE(screenshot(server, window, name + "-2", second));
            if (first.shareDifferent(second, 8) > 0.01) break;
        }
        EXPECT_GT(first.distinctColours(), 50) << name << " looks flat";
        EXPECT_GT(first.shareDifferent(second, 8), 0.01) << name << " does not move";
    }
    void expectShowDrawn(Window window, const std::string& name, Image& first) {
        Image second;
        expectShowDrawn(window, name, first, second);
    }

    // A plain window of the test's own, as XScreenSaver or xsecurelock would give the program.
    Window makeWindow(int width, int height) {
        Display* display = server.connection;
        XSetWindowAttributes attributes = {};
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        attributes.override_redirect = True;
        const Window window = XCreateWindow(display, DefaultRootWindow(display), 10, 10, width,
                                            height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                            CWBackPixel | CWOverrideRedirect, &attributes);
        XStoreName(display, window, "test host");
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }

    void xdotool(const std::string& arguments) {
        int status = 0;
        const std::string output =
            run("DISPLAY=" + server.display + " xdotool " + arguments + " 2>&1", &status);
        ASSERT_EQ(status, 0) << "xdotool " << arguments << ": " << output;
    }
};

TEST_F(ShellFixture, WindowModeDrawsTheFogAndEndsOnEscape) {
    Child child;
    ASSERT_TRUE(launch(
        child, {"--window", "--geometry", "320x240", "--background", "fog", "--dragons", "3"}));
    const Window host = findWindow(server, kHostName);
    ASSERT_NE(host, 0u) << child.errors();
    const Window gl = findWindow(server, kGlName);
    ASSERT_NE(gl, 0u);
    Image shot;
    Image later;
    expectShowDrawn(gl, "window-fog", shot, later);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 240);
    // The fog and the clear colour are the same grey: far away, everything fades into it. Some
    // views look down on the city close by, so the grey is looked for over several shots.
    double fogGrey = std::max(shot.shareNear(kClearGrey, kClearGrey, kClearGrey, 6),
                              later.shareNear(kClearGrey, kClearGrey, kClearGrey, 6));
    for (int i = 0; i < 3 && fogGrey < 0.001; ++i) {
        sleepSeconds(1.0);
        Image more;
        ASSERT_TRUE(screenshot(server, gl, "window-fog-more", more));
        fogGrey = std::max(fogGrey, more.shareNear(kClearGrey, kClearGrey, kClearGrey, 6));
    }
    EXPECT_GT(fogGrey, 0.001);
    EXPECT_TRUE(child.running());

    xdotool("windowfocus --sync " + hex(host) + " key Escape");
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
}

// A short run recorded (its seed, its trace and its frame deltas) is drawn again by the headless
// runner from the seed and the deltas alone, to the same trace, line for line.
TEST_F(ShellFixture, ARecordedRunReplaysHeadlessToTheSameTrace) {
    TempFolder files;
    const std::string trace = files.path + "/live.jsonl";
    const std::string deltas = files.path + "/deltas.txt";
    Child child;
    ASSERT_TRUE(launch(child, {"--window", "--geometry", "160x120", "--seed", "31415", "--trace",
                               trace, "--record-deltas", deltas}));
    const Window gl = findWindow(server, kGlName);
    ASSERT_NE(gl, 0u) << child.errors();
    // The trace reaches the file a buffer at a time, a few frames to a buffer.
    const auto framesWritten = [&] {
        const std::string written = readWholeFile(trace);
        return std::count(written.begin(), written.end(), '\n');
    };
    for (int i = 0; i < 40 && framesWritten() < 6; ++i) sleepSeconds(0.25);
    child.signal(SIGTERM);
    ASSERT_EQ(child.wait(10.0), 0) << child.errors();
    std::string why;
    const std::string replayed = replayTrace(31415, deltas, why);
    ASSERT_FALSE(replayed.empty()) << why;
    const std::string live = readWholeFile(trace);
    EXPECT_GT(std::count(live.begin(), live.end(), '\n'), 3) << "a run of a few frames";
    EXPECT_EQ(live, replayed);
}

TEST_F(ShellFixture, WindowModeDrawsTheSkyFollowsResizesAndEndsOnQ) {
    Child child;
    ASSERT_TRUE(
        launch(child, {"--geometry", "320x240", "--background", "sky", "--trails", "--verbose"}));
    const Window host = findWindow(server, kHostName);
    ASSERT_NE(host, 0u) << child.errors();
    const Window gl = findWindow(server, kGlName);
    Image shot;
    Image later;
    expectShowDrawn(gl, "window-sky", shot, later);
    // The dome surrounds the whole scene, so the clear colour never shows. It is looked for
    // exactly: dark window panes seen close up come within a step of it here and there.
    EXPECT_LT(shot.shareNear(kClearGrey, kClearGrey, kClearGrey, 0), 0.01);
    EXPECT_LT(later.shareNear(kClearGrey, kClearGrey, kClearGrey, 0), 0.01);

    XResizeWindow(server.connection, host, 400, 300);
    XSync(server.connection, False);
    EXPECT_TRUE(waitForChildSize(server.connection, host, 400, 300, 5.0));
    Image resized;
    sleepSeconds(0.5);
    ASSERT_TRUE(screenshot(server, gl, "window-resized", resized));
    EXPECT_EQ(resized.width, 400);
    EXPECT_GT(resized.distinctColours(), 50);

    xdotool("windowfocus --sync " + hex(host) + " key q");
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
}

TEST_F(ShellFixture, WindowModeEndsOnTheWindowManagersClose) {
    Child child;
    ASSERT_TRUE(launch(child, {"--window", "--geometry", "200x150"}));
    const Window host = findWindow(server, kHostName);
    ASSERT_NE(host, 0u) << child.errors();
    sleepSeconds(0.5);
    Display* display = server.connection;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = host;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, host, False, NoEventMask, &event);
    XSync(display, False);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
}

TEST_F(ShellFixture, WindowIdDrawsInsideFollowsItsSizeIgnoresInputAndEndsOnSigterm) {
    const Window host = makeWindow(300, 200);
    Child child;
    ASSERT_TRUE(launch(child, {"--window-id", hex(host), "--verbose", "--fps"}));
    ASSERT_TRUE(waitForChildSize(server.connection, host, 300, 200, 20.0)) << child.errors();
    const Window gl = children(server.connection, host).front();
    Image shot;
    expectShowDrawn(gl, "window-id", shot);

    XResizeWindow(server.connection, host, 240, 160);
    XSync(server.connection, False);
    EXPECT_TRUE(waitForChildSize(server.connection, host, 240, 160, 5.0));
    sleepSeconds(0.5);
    Image resized;
    ASSERT_TRUE(screenshot(server, gl, "window-id-resized", resized));
    EXPECT_EQ(resized.width, 240);
    EXPECT_EQ(resized.height, 160);

    // Input never ends an embedded show.
    xdotool("mousemove --window " + hex(host) + " 20 20 mousemove --window " + hex(host) +
            " 200 120 click 1 key a");
    sleepSeconds(0.5);
    EXPECT_TRUE(child.running());

    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
    const std::string log = child.errors();
    const char* steps[] = {"scene shut down", "context released", "context deleted",
                           "OpenGL window destroyed", "display closed"};
    size_t at = 0;
    for (const char* step : steps) {
        const size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << step << " missing or out of order in:\n" << log;
        if (found != std::string::npos) at = found;
    }
    EXPECT_TRUE(children(server.connection, host).empty());
}

TEST_F(ShellFixture, RootFollowsXScreenSaverWindowAndEndsOnSigint) {
    const Window host = makeWindow(256, 192);
    Child child;
    ASSERT_TRUE(launch(child, {"-root", "-delay", "20000"}, {"XSCREENSAVER_WINDOW=" + hex(host)}));
    ASSERT_TRUE(waitForChildSize(server.connection, host, 256, 192, 20.0)) << child.errors();
    Image shot;
    expectShowDrawn(children(server.connection, host).front(), "xscreensaver-window", shot);
    child.signal(SIGINT);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
    EXPECT_TRUE(children(server.connection, host).empty());
}

TEST_F(ShellFixture, AnEmbeddingWindowDestroyedUnderTheShowEndsItCleanly) {
    const Window host = makeWindow(200, 150);
    Child child;
    ASSERT_TRUE(launch(child, {"--window-id", hex(host)}));
    ASSERT_TRUE(waitForChildSize(server.connection, host, 200, 150, 20.0)) << child.errors();
    sleepSeconds(0.5);
    XDestroyWindow(server.connection, host);
    XSync(server.connection, False);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
    EXPECT_EQ(child.errors().find("X error"), std::string::npos) << child.errors();
}

TEST_F(ShellFixture, AStoppedShowResumes) {
    const Window host = makeWindow(160, 120);
    Child child;
    ASSERT_TRUE(launch(child, {"--window-id", hex(host)}));
    ASSERT_TRUE(waitForChildSize(server.connection, host, 160, 120, 20.0)) << child.errors();
    const Window gl = children(server.connection, host).front();
    child.signal(SIGSTOP);
    sleepSeconds(1.5);
    child.signal(SIGCONT);
    Image shot;
    expectShowDrawn(gl, "resumed", shot);
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
}

TEST_F(ShellFixture, FullScreenIgnoresJitterAndEndsOnMotion) {
    xdotool("mousemove 500 400");
    Child child;
    ASSERT_TRUE(launch(child, {"--fullscreen"}));
    const Window gl = findWindow(server, kGlName);
    ASSERT_NE(gl, 0u) << child.errors();
    Image shot;
    expectShowDrawn(gl, "fullscreen", shot);
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);

    xdotool("mousemove 501 400");
    sleepSeconds(1.0);
    EXPECT_TRUE(child.running()) << "a 1-pixel jitter ended the show";
    xdotool("mousemove 540 440");
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
}

TEST_F(ShellFixture, FullScreenEndsOnAKeyAndOnAButton) {
    for (const char* input : {"key space", "click 1"}) {
        SCOPED_TRACE(input);
        Child child;
        ASSERT_TRUE(launch(child, {"--fullscreen", "--dragons", "1"}));
        ASSERT_NE(findWindow(server, kGlName), 0u) << child.errors();
        sleepSeconds(1.0);
        EXPECT_TRUE(child.running());
        xdotool(input);
        EXPECT_EQ(child.wait(10.0), 0) << child.errors();
        // The window is gone before the next run looks for one.
        sleepSeconds(0.3);
    }
}

TEST_F(ShellFixture, AMissingDataFolderEndsWithTheReason) {
    Child child;
    ASSERT_TRUE(child.start({programPath(), "--window", "--data", config.path + "/nothing-here"},
                            server.display, {"XDG_CONFIG_HOME=" + config.path}));
    EXPECT_EQ(child.wait(20.0), 1);
    EXPECT_NE(child.errors().find("could not be loaded"), std::string::npos) << child.errors();
    EXPECT_NE(
        child.errors().find("the data folder " + config.path + "/nothing-here/ cannot be opened"),
        std::string::npos)
        << child.errors();
}

TEST_F(ShellFixture, AWindowLargerThanTheScreenIsMadeToFitAndSaysSo) {
    Child child;
    ASSERT_TRUE(launch(child, {"--window", "--geometry", "32767x32767", "--dragons", "1"}));
    const Window gl = findWindow(server, kGlName);
    ASSERT_NE(gl, 0u) << child.errors();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(geometry(server.connection, gl, x, y, width, height));
    EXPECT_LE(width, 1024);
    EXPECT_LE(height, 768);
    sleepSeconds(1.0);
    EXPECT_TRUE(child.running()) << child.errors();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
    EXPECT_NE(child.errors().find("a 32767x32767 window does not fit the 1024x768 screen"),
              std::string::npos)
        << child.errors();
}

// XScreenSaver or any embedder may hand over a window of any size: nothing is made at a size the
// driver cannot draw, not even for the moment before the context can say its own limit.
TEST_F(ShellFixture, AHugeHostWindowIsClampedBeforeAnythingIsMadeAtItsSize) {
    const Window host = makeWindow(32767, 32767);
    Child child;
    ASSERT_TRUE(launch(child, {"--window-id", hex(host), "--dragons", "1"}));
    ASSERT_TRUE(waitForChildSize(server.connection, host, 1024, 768, 20.0)) << child.errors();
    sleepSeconds(1.0);
    EXPECT_TRUE(child.running()) << child.errors();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
    EXPECT_LT(child.peakKilobytes, 1024 * 1024) << "a drawable at the host's size was made";
    const std::string said =
        "a 32767x32767 drawing area is more than OpenGL and the screen allow; it is made 1024x768";
    const std::string log = child.errors();
    const size_t first = log.find(said);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(said, first + 1), std::string::npos) << "said more than once:\n" << log;
}

TEST_F(ShellFixture, AnXScreenSaverWindowThatIsNoWindowIdFallsBackToTheRootAndSaysSo) {
    Child child;
    ASSERT_TRUE(launch(child, {"-root", "--dragons", "1"}, {"XSCREENSAVER_WINDOW=junk-0x12"}));
    const Window gl = findWindow(server, kGlName);
    ASSERT_NE(gl, 0u) << child.errors();
    Window root = 0;
    Window parent = 0;
    Window* kids = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(server.connection, gl, &root, &parent, &kids, &count));
    if (kids) XFree(kids);
    EXPECT_EQ(parent, DefaultRootWindow(server.connection)) << "drawn on the root window";
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
    EXPECT_NE(child.errors().find("XSCREENSAVER_WINDOW=\"junk-0x12\" is not a window id"),
              std::string::npos)
        << child.errors();
}

TEST_F(ShellFixture, AFullScreenStaysAboveLaterWindows) {
    Child child;
    ASSERT_TRUE(launch(child, {"--fullscreen"}));
    const Window gl = findWindow(server, kGlName);
    ASSERT_NE(gl, 0u) << child.errors();
    sleepSeconds(0.5);
    makeWindow(300, 200);  // mapped on top of everything
    sleepSeconds(1.0);
    Image shot;
    ASSERT_TRUE(screenshot(server, DefaultRootWindow(server.connection), "fullscreen-above", shot));
    // The test window is black; the show covers it again.
    EXPECT_LT(shot.shareNear(0, 0, 0, 0), 0.05);
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(10.0), 0) << child.errors();
}

TEST(ShellWithoutGlx, SaysSorryAndEndsWithOne) {
    std::string missing;
    if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start(640, 480, false));
    TempFolder config;
    Child child;
    ASSERT_TRUE(child.start({programPath(), "--window"}, server.display,
                            {"XDG_CONFIG_HOME=" + config.path}));
    EXPECT_EQ(child.wait(20.0), 1);
    EXPECT_NE(child.errors().find("Error Creating Window: Sorry dude. Can't set the pixel format."),
              std::string::npos)
        << child.errors();
}

TEST_F(ShellFixture, ABadWindowIdIsRefused) {
    Child child;
    ASSERT_TRUE(launch(child, {"--window-id", "0x7ffffff0"}));
    EXPECT_EQ(child.wait(20.0), 1);
    EXPECT_NE(child.errors().find("is not a window"), std::string::npos) << child.errors();
}

}  // namespace
}  // namespace desktop
}  // namespace es
