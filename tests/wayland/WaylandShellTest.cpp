// The program on a private headless compositor: the window and the full screen draw the show,
// the outputs get the right parts, input ends the full screen past the pointer's tolerance only,
// it ends cleanly on a signal and promptly when the compositor dies or never answers, swayidle
// starts it as written in the README, and without a compositor or a layer shell it falls back.
#include <gtest/gtest.h>

#include "wayland/WaylandHarness.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

namespace es {
namespace wayland {
namespace {

using desktop::Child;
using desktop::Image;
using desktop::sleepSeconds;

struct WaylandFixture : ::testing::Test {
    Compositor compositor;
    TempFolder config;

    void SetUp() override {
        std::string missing;
        if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> entries = compositor.environment();
        entries.push_back("XDG_CONFIG_HOME=" + config.path);
        return entries;
    }

    bool launch(Child& child, std::vector<std::string> args) {
        args.insert(args.begin(), desktop::programPath());
        args.push_back("--data");
        args.push_back(test::shippedData());
        return child.start(args, "", environment());
    }

    // Starts the program and waits for its shot `name` to show the show.
    ::testing::AssertionResult launchAndShow(Child& child, std::vector<std::string> args,
                                             const std::string& name, Image& shot,
                                             const std::string& output = "") {
        if (!launch(child, std::move(args))) return ::testing::AssertionFailure() << "no start";
        if (!waitForShow(name, shot, output))
            return ::testing::AssertionFailure() << child.errors();
        return ::testing::AssertionSuccess();
    }

    // Waits until the shot (of the layout or one output) shows the show, not one flat colour.
    bool waitForShow(const std::string& name, Image& shot, const std::string& output = "") {
        for (int i = 0; i < 40; ++i) {
            if (compositor.screenshot(name, shot, output) && shot.distinctColours() > 50)
                return true;
            sleepSeconds(0.25);
        }
        return false;
    }

    // The show is seeded from the clock, and some views change little in a moment: the later
    // shot is taken again for a few seconds before the show counts as still.
    void expectMoves(const std::string& name, const Image& first, const std::string& output = "") {
        Image second;
        for (int i = 0; i < 6; ++i) {
            sleepSeconds(0.7);
            ASSERT_TRUE(compositor.screenshot(name + "-later", second, output));
            if (first.shareDifferent(second, 8) > 0.01) break;
        }
        EXPECT_GT(first.shareDifferent(second, 8), 0.01) << name << " does not move";
    }

    // A second output right of the first.
    void addSecondOutput(const std::string& resolution = "200x150") {
        int status = 0;
        compositor.run("swaymsg create_output >/dev/null", &status);
        ASSERT_EQ(status, 0);
        compositor.run(
            "swaymsg output HEADLESS-2 resolution " + resolution + " position 320 0 >/dev/null",
            &status);
        ASSERT_EQ(status, 0);
    }

    // The headless seat has no keyboard until wtype adds its own: wait before typing, so that the
    // program has taken the new keyboard when the key comes.
    void key(const std::string& name) {
        int status = 0;
        compositor.run("wtype -s 300 -k " + name, &status);
        EXPECT_EQ(status, 0) << "wtype failed";
    }

    void movePointer(const std::string& moves) {
        int status = 0;
        compositor.run("'" + pointerTool() + "' " + moves, &status);
        EXPECT_EQ(status, 0) << "the virtual pointer failed";
    }
};

TEST_F(WaylandFixture, WindowDrawsTheShowAndEndsOnEscapeOrQ) {
    ASSERT_TRUE(compositor.startSway());
    for (const char* ending : {"Escape", "q"}) {
        Child child;
        Image shot;
        ASSERT_TRUE(
            launchAndShow(child, {"--wayland", "--window"}, std::string("window-") + ending, shot));
        // sway tiles the only window over its whole output.
        EXPECT_EQ(shot.width, 320);
        expectMoves(std::string("window-") + ending, shot);
        const std::string tree = compositor.run("swaymsg -t get_tree");
        EXPECT_NE(tree.find("\"app_id\": \"emberspire\""), std::string::npos);
        EXPECT_NE(tree.find("\"name\": \"Emberspire\""), std::string::npos);
        key("space");
        sleepSeconds(0.3);
        EXPECT_TRUE(child.running()) << "a key other than Escape or q ended the window";
        key(ending);
        EXPECT_EQ(child.wait(3.0), 0) << child.errors();
    }
}

TEST_F(WaylandFixture, FullScreenEndsOnAKeyOrAPointerMotionPastTheTolerance) {
    ASSERT_TRUE(compositor.startSway());
    {
        Child child;
        Image shot;
        ASSERT_TRUE(launchAndShow(child, {"--wayland", "--fullscreen"}, "fullscreen", shot));
        expectMoves("fullscreen", shot);
        key("a");
        EXPECT_EQ(child.wait(3.0), 0) << child.errors();
    }
    {
        Child child;
        Image shot;
        ASSERT_TRUE(
            launchAndShow(child, {"--wayland", "--fullscreen"}, "fullscreen-pointer", shot));
        // Two single pixels add up to 2, within the tolerance of 3.
        movePointer("1 0 0 1");
        sleepSeconds(0.3);
        EXPECT_TRUE(child.running()) << "a motion of 1 pixel ended the full screen";
        movePointer("30 20");
        EXPECT_EQ(child.wait(3.0), 0) << child.errors();
    }
}

TEST_F(WaylandFixture, SignalEndsCleanlyAndTheCompositorGoingAwayEndsWithAFailure) {
    ASSERT_TRUE(compositor.startSway());
    Child child;
    Image shot;
    ASSERT_TRUE(launchAndShow(child, {"--wayland", "--window"}, "signal", shot));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0) << child.errors();

    Child orphan;
    ASSERT_TRUE(launch(orphan, {"--wayland", "--fullscreen"}));
    ASSERT_TRUE(waitForShow("orphan", shot)) << orphan.errors();
    kill(compositor.pid, SIGKILL);
    const int status = orphan.wait(2.0);
    EXPECT_NE(status, -1) << "still running 2 s after the compositor died";
    EXPECT_NE(status, 0);
    EXPECT_NE(orphan.errors().find("compositor has gone away"), std::string::npos)
        << orphan.errors();
}

TEST_F(WaylandFixture, SpanningCoversEveryOutputAndFollowsOneAddedWhileRunning) {
    ASSERT_TRUE(compositor.startSway());
    Child child;
    Image first;
    ASSERT_TRUE(launchAndShow(child, {"--wayland", "--fullscreen", "--all-monitors", "--verbose"},
                              "span-one", first, "HEADLESS-1"));
    addSecondOutput();
    Image second;
    ASSERT_TRUE(waitForShow("span-second", second, "HEADLESS-2")) << child.errors();
    EXPECT_EQ(second.width, 200);
    expectMoves("span-second", second, "HEADLESS-2");
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0);
    // One view over the bounding box of both outputs, each drawing its own part.
    const std::string errors = child.errors();
    EXPECT_NE(errors.find("view 520x240 over 2 surfaces"), std::string::npos) << errors;
}

TEST_F(WaylandFixture, PrimaryOnlyShowsOnTheOutputAtTheOriginAndBlanksTheOthers) {
    // The second output is announced first and lies right of the origin.
    ASSERT_TRUE(compositor.startSway("output HEADLESS-1 position 200 0\n"));
    addSecondOutput();
    compositor.run("swaymsg output HEADLESS-2 position 0 0 >/dev/null");
    Child child;
    Image primary;
    ASSERT_TRUE(launchAndShow(child, {"--wayland", "--fullscreen", "--primary-only", "--verbose"},
                              "primary-only", primary, "HEADLESS-2"));
    expectMoves("primary-only", primary, "HEADLESS-2");
    Image other;
    ASSERT_TRUE(compositor.screenshot("primary-only-other", other, "HEADLESS-1"));
    EXPECT_EQ(other.width, 320);
    EXPECT_DOUBLE_EQ(other.shareNear(0, 0, 0, 0), 1.0) << "the other output is not black";
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0);
    EXPECT_NE(child.errors().find("view 200x150 over 1 surface"), std::string::npos)
        << child.errors();
}

TEST_F(WaylandFixture, HighDensityOutputGetsBuffersOfItsFullSize) {
    ASSERT_TRUE(compositor.startSway("output HEADLESS-1 scale 2\n"));
    Child child;
    Image shot;
    ASSERT_TRUE(launchAndShow(child, {"--wayland", "--fullscreen", "--verbose"}, "scale-2", shot));
    EXPECT_EQ(shot.width, 320);
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0);
    const std::string errors = child.errors();
    EXPECT_NE(errors.find("surface configured to 160x120 at scale 2"), std::string::npos) << errors;
    EXPECT_NE(errors.find("view 320x240 over 1 surface"), std::string::npos) << errors;

    // The window takes the scale of the output it is shown on.
    Child window;
    ASSERT_TRUE(launch(window, {"--wayland", "--window", "--verbose"}));
    for (int i = 0; i < 40 && window.errors().find("at scale 2") == std::string::npos; ++i)
        sleepSeconds(0.25);
    window.signal(SIGTERM);
    EXPECT_EQ(window.wait(3.0), 0);
    EXPECT_NE(window.errors().find("at scale 2"), std::string::npos) << window.errors();
}

// A fractional scale far below 1 configures surfaces of more logical pixels than OpenGL draws
// (2048x2048 at 1/16 is 32768 a side, and the software renderer crashed on it): the buffers are
// cut to the context's limit and the outputs' pixels before they are made, and it is said once.
// A small output at 1/64 asks for more than the limit while the cut buffer stays small.
TEST_F(WaylandFixture, SurfacesOfAFractionalScaleAreCutBeforeTheirBuffersAreMade) {
    ASSERT_TRUE(compositor.startSway("output HEADLESS-1 scale 0.015625\n"));
    // The full screen covers the whole output; sway's tile leaves room for its borders.
    const std::regex said(
        "a (20480x15360|204[0-9][0-9]x153[0-9][0-9]) surface is more than "
        "OpenGL and the outputs allow; it is made 320x320");
    for (const char* mode : {"--fullscreen", "--window"}) {
        Child child;
        ASSERT_TRUE(launch(child, {"--wayland", mode, "--dragons", "1", "--verbose"}));
        for (int i = 0; i < 40 && !std::regex_search(child.errors(), said); ++i) sleepSeconds(0.25);
        sleepSeconds(0.5);
        EXPECT_TRUE(child.running()) << mode << ": " << child.errors();
        child.signal(SIGTERM);
        EXPECT_EQ(child.wait(3.0), 0) << mode << ": " << child.errors();
        EXPECT_LT(child.peakKilobytes, 1024 * 1024) << mode << ": a buffer at the surface's size";
        const std::string log = child.errors();
        std::smatch match;
        ASSERT_TRUE(std::regex_search(log, match, said)) << mode << ": " << log;
        EXPECT_EQ(log.find(match.str(), match.position() + 1), std::string::npos)
            << mode << ": said more than once:\n"
            << log;
        EXPECT_NE(log.find("view 320x320 over 1 surface"), std::string::npos)
            << mode << ": " << log;
    }
}

// Two outputs of different sizes: each shows its own frame rate in its own lower left corner
// (the second is taller, so the corner of the view they span is on neither), counting only the
// frames it shows.
TEST_F(WaylandFixture, EachOutputCountsAndShowsItsOwnFrameRate) {
    ASSERT_TRUE(compositor.startSway());
    addSecondOutput("200x300");
    Child child;
    ASSERT_TRUE(
        launch(child, {"--wayland", "--fullscreen", "--all-monitors", "--fps", "--verbose"}));
    Image shot;
    ASSERT_TRUE(waitForShow("fps-first", shot, "HEADLESS-1")) << child.errors();
    // The figures show after a second; a few more give each surface several.
    sleepSeconds(3.0);
    for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
        Image corner;
        ASSERT_TRUE(compositor.screenshot(std::string("fps-") + output, corner, output));
        int inCorner = 0;
        int elsewhere = 0;
        for (int y = 0; y < corner.height; ++y) {
            for (int x = 0; x < corner.width; ++x) {
                const uint8_t* p = corner.at(x, y);
                if (p[0] < 200 || p[1] < 200 || p[2] > 80) continue;
                const bool lowerLeft = x < 160 && y >= corner.height - 44;
                (lowerLeft ? inCorner : elsewhere) += 1;
            }
        }
        EXPECT_GT(inCorner, 40) << "no figure in the lower left corner of " << output;
        EXPECT_LT(elsewhere, inCorner / 4) << "yellow away from the corner of " << output;
    }
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0);
    // Each surface's last figure is its own: about the outputs' 60 Hz, not their sum.
    const std::string errors = child.errors();
    for (const char* size : {"320x240", "200x300"}) {
        const std::regex line("([0-9.]+) fps on the " + std::string(size) + " surface");
        double last = -1.0;
        for (std::sregex_iterator i(errors.begin(), errors.end(), line), end; i != end; ++i)
            last = std::stod((*i)[1].str());
        EXPECT_GT(last, 0.0) << "no figure for the " << size << " surface\n" << errors;
        EXPECT_LT(last, 90.0) << "the " << size << " surface counts more than its own frames";
    }
}

// Multisampled, the show draws through a multisampled framebuffer that each surface copies: the
// window and both outputs of a span show it. On the software renderer the default is none.
TEST_F(WaylandFixture, SamplesAreAskedForOrFollowTheRenderer) {
    ASSERT_TRUE(compositor.startSway());
    {
        Child window;
        Image shot;
        ASSERT_TRUE(
            launchAndShow(window, {"--wayland", "--window", "--verbose"}, "samples-default", shot));
        window.signal(SIGTERM);
        EXPECT_EQ(window.wait(3.0), 0);
        EXPECT_NE(window.errors().find("0 samples per pixel"), std::string::npos)
            << window.errors();
    }
    addSecondOutput();
    Child child;
    ASSERT_TRUE(launch(
        child, {"--wayland", "--fullscreen", "--all-monitors", "--samples", "4", "--verbose"}));
    for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
        Image shot;
        ASSERT_TRUE(waitForShow(std::string("samples-") + output, shot, output)) << child.errors();
        expectMoves(std::string("samples-") + output, shot, output);
    }
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0);
    const std::string errors = child.errors();
    EXPECT_NE(errors.find("4 samples per pixel"), std::string::npos) << errors;
    EXPECT_NE(errors.find("view 520x240 over 2 surfaces"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("drawing without multisampling"), std::string::npos) << errors;
}

// A short run recorded (its seed, its trace and its frame deltas) is drawn again by the headless
// runner from the seed and the deltas alone, to the same trace, line for line.
TEST_F(WaylandFixture, ARecordedRunReplaysHeadlessToTheSameTrace) {
    ASSERT_TRUE(compositor.startSway());
    TempFolder files;
    const std::string trace = files.path + "/live.jsonl";
    const std::string deltas = files.path + "/deltas.txt";
    Child child;
    Image shot;
    ASSERT_TRUE(launchAndShow(
        child,
        {"--wayland", "--window", "--seed", "2718", "--trace", trace, "--record-deltas", deltas},
        "record", shot));
    sleepSeconds(1.0);
    child.signal(SIGTERM);
    ASSERT_EQ(child.wait(3.0), 0) << child.errors();
    std::string why;
    const std::string replayed = desktop::replayTrace(2718, deltas, why);
    ASSERT_FALSE(replayed.empty()) << why;
    const std::string live = readWholeFile(trace);
    EXPECT_GT(std::count(live.begin(), live.end(), '\n'), 3) << "a run of a few frames";
    EXPECT_EQ(live, replayed);
}

// The README's swayidle line, run as written but for a timeout of a few seconds.
TEST_F(WaylandFixture, SwayidleLineOfTheReadmeStartsTheSaver) {
    std::ifstream readme(EMBERSPIRE_README);
    std::string line;
    std::string command;
    const std::regex swayidle("^ *(swayidle .*timeout )[0-9]+( .*)$");
    std::smatch match;
    while (std::getline(readme, line))
        if (std::regex_match(line, match, swayidle))
            command = match[1].str() + "2" + match[2].str();
    ASSERT_FALSE(command.empty()) << "no swayidle line in the README";
    ASSERT_TRUE(compositor.startSway());
    const std::string program = desktop::programPath();
    const std::string bin = program.substr(0, program.rfind('/'));
    Child idle;
    std::vector<std::string> entries = environment();
    entries.push_back("PATH=" + bin + ":/usr/bin:/bin");
    entries.push_back("EMBERSPIRE_DATA=" + test::shippedData());
    ASSERT_TRUE(idle.start({"/bin/sh", "-c", "exec " + command}, "", entries));
    Image shot;
    ASSERT_TRUE(compositor.screenshot("swayidle-before", shot));
    EXPECT_LT(shot.distinctColours(), 50) << "the saver started before the timeout";
    ASSERT_TRUE(waitForShow("swayidle", shot)) << idle.errors();
    key("a");
    sleepSeconds(0.5);
    EXPECT_TRUE(compositor.screenshot("swayidle-after", shot));
    EXPECT_LT(shot.distinctColours(), 50) << "a key did not end the saver";
    idle.signal(SIGTERM);
    idle.wait(2.0);
}

TEST_F(WaylandFixture, WithoutALayerShellFullScreenToplevelsCoverTheOutputs) {
    if (system("command -v weston >/dev/null 2>&1") != 0) GTEST_SKIP() << "weston is not installed";
    ASSERT_TRUE(compositor.startWeston(320, 240));
    Child child;
    ASSERT_TRUE(launch(child, {"--wayland", "--fullscreen", "--verbose"}));
    for (int i = 0; i < 40 && child.errors().find("view 320x240") == std::string::npos; ++i)
        sleepSeconds(0.25);
    sleepSeconds(0.5);
    EXPECT_TRUE(child.running()) << child.errors();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0);
    const std::string errors = child.errors();
    EXPECT_NE(errors.find("full-screen toplevel"), std::string::npos) << errors;
    EXPECT_NE(errors.find("surface configured to 320x240"), std::string::npos) << errors;
}

TEST_F(WaylandFixture, WithoutACompositorTheProgramTurnsToX11OrSaysWhy) {
    std::string missing;
    if (!desktop::toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
    desktop::Xvfb server;
    ASSERT_TRUE(server.start(320, 240));
    // A WAYLAND_DISPLAY that names no compositor: the window opens on X11.
    Child child;
    std::vector<std::string> args = {desktop::programPath(), "--window", "--data",
                                     test::shippedData()};
    ASSERT_TRUE(child.start(args, server.display,
                            {"XDG_RUNTIME_DIR=" + config.path, "WAYLAND_DISPLAY=wayland-none",
                             "XDG_CONFIG_HOME=" + config.path}));
    EXPECT_NE(desktop::findWindow(server, "^Emberspire$", 20.0), 0u) << child.errors();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(3.0), 0);

    // Asked for Wayland by name, it says there is none.
    Child asked;
    args.insert(args.begin() + 1, "--wayland");
    ASSERT_TRUE(asked.start(args, server.display,
                            {"XDG_RUNTIME_DIR=" + config.path, "WAYLAND_DISPLAY=wayland-none"}));
    EXPECT_EQ(asked.wait(5.0), 1);
    EXPECT_NE(asked.errors().find("cannot reach a Wayland compositor"), std::string::npos)
        << asked.errors();
}

// A socket that takes the connection and never answers, as a hung compositor does: a signal ends
// the program at once, and without one it gives up after a few seconds and says why.
TEST_F(WaylandFixture, ASilentCompositorGivesWayToASignalAndToABoundedWait) {
    const std::string name = "silent-0";
    const std::string path = config.path + "/" + name;
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // The packs are not read before the compositor answers.
    const std::vector<std::string> args = {desktop::programPath(), "--wayland", "--window"};
    const std::vector<std::string> silent = {"XDG_RUNTIME_DIR=" + config.path,
                                             "WAYLAND_DISPLAY=" + name,
                                             "XDG_CONFIG_HOME=" + config.path};

    Child stopped;
    ASSERT_TRUE(stopped.start(args, "", silent));
    sleepSeconds(0.5);
    stopped.signal(SIGTERM);
    EXPECT_EQ(stopped.wait(1.0), 0) << stopped.errors();

    Child waiting;
    ASSERT_TRUE(waiting.start(args, "", silent));
    EXPECT_EQ(waiting.wait(8.0), 1);
    EXPECT_NE(waiting.errors().find("the Wayland compositor does not answer"), std::string::npos)
        << waiting.errors();
    close(listener);
}

}  // namespace
}  // namespace wayland
}  // namespace es
