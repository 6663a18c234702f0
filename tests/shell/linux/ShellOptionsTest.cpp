#include "shell/linux/ShellOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace es {
namespace {

struct EnvironmentWindow {
    explicit EnvironmentWindow(const char* value) {
        if (value)
            setenv("XSCREENSAVER_WINDOW", value, 1);
        else
            unsetenv("XSCREENSAVER_WINDOW");
    }
    ~EnvironmentWindow() { unsetenv("XSCREENSAVER_WINDOW"); }
};

bool parse(const std::vector<const char*>& words, ShellOptions& options, std::string& error) {
    return options.parse(static_cast<int>(words.size()), words.data(), error);
}

// Words that must be taken: a refusal fails with its message.
::testing::AssertionResult accepts(const std::vector<const char*>& words, ShellOptions& options) {
    std::string error;
    if (parse(words, options, error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

// The mode, and the display system: --x11 and --wayland with one dash or two, anywhere, the last
// one winning.
TEST(ShellOptions, ChoosesTheModeAndTheDisplaySystem) {
    EnvironmentWindow none(nullptr);
    constexpr DisplaySystem kEither = DisplaySystem::Either;
    struct Case {
        const char* name;
        std::vector<const char*> words;
        ShellMode mode;
        DisplaySystem system;
    } cases[] = {
        {"nothing", {}, ShellMode::Window, kEither},
        {"window", {"--window"}, ShellMode::Window, kEither},
        {"full screen", {"--fullscreen"}, ShellMode::FullScreen, kEither},
        {"root, one dash", {"-root"}, ShellMode::Embed, kEither},
        {"window id", {"-window-id", "0x2a"}, ShellMode::Embed, kEither},
        {"config", {"--config"}, ShellMode::Configure, kEither},
        {"headless anywhere", {"--frames", "3", "--headless"}, ShellMode::Headless, kEither},
        {"help", {"--help"}, ShellMode::Help, kEither},
        {"xscreensaver's common options",
         {"-root", "-install", "-visual", "default", "-fps", "-delay", "20000"},
         ShellMode::Embed,
         kEither},
        {"x11", {"--x11", "--fullscreen"}, ShellMode::FullScreen, DisplaySystem::X11},
        {"wayland, one dash",
         {"-fullscreen", "-wayland"},
         ShellMode::FullScreen,
         DisplaySystem::Wayland},
        {"the last one wins",
         {"--wayland", "--window", "-x11"},
         ShellMode::Window,
         DisplaySystem::X11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellOptions options;
        ASSERT_TRUE(accepts(c.words, options));
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.displaySystem, c.system);
    }
}

TEST(ShellOptions, TheEnvironmentWindowEmbedsWhenNoModeIsGiven) {
    EnvironmentWindow window("0x1234");
    ShellOptions plain;
    ASSERT_TRUE(accepts({}, plain));
    EXPECT_EQ(plain.mode, ShellMode::Embed);
    ShellOptions windowed;
    ASSERT_TRUE(accepts({"--window"}, windowed));
    EXPECT_EQ(windowed.mode, ShellMode::Window);
}

TEST(ShellOptions, ReadsValuesAndSettings) {
    EnvironmentWindow none(nullptr);
    ShellOptions options;
    ASSERT_TRUE(accepts({"--window-id", "12345", "--delay", "5000", "--geometry", "320x200+10+20",
                         "-display", ":5", "--dragons", "2", "--no-trails", "-fps", "--seed", "9",
                         "--samples=4", "--record-deltas", "d.txt", "--trace", "t.jsonl"},
                        options));
    EXPECT_TRUE(options.hasWindowId);
    EXPECT_EQ(options.windowId, 12345u);
    EXPECT_TRUE(options.showFps);
    EXPECT_EQ(options.geometry, "320x200+10+20");
    EXPECT_EQ(options.display, ":5");
    EXPECT_TRUE(options.overrides.hasDragons);
    EXPECT_EQ(options.overrides.dragons, 2);
    EXPECT_TRUE(options.overrides.hasTrails);
    EXPECT_FALSE(options.overrides.trails);
    EXPECT_TRUE(options.run.hasSeed);
    EXPECT_EQ(options.run.seedOrTime(), 9u);
    EXPECT_EQ(options.run.askedSamples(kSamplesAutomatic), 4);
    EXPECT_EQ(options.run.deltasPath, "d.txt");
    EXPECT_EQ(options.run.tracePath, "t.jsonl");
    EXPECT_EQ(ShellOptions().run.askedSamples(2), 2) << "the stored setting without the option";
}

// What XScreenSaver, xsecurelock and a user may write: every standard hack option, in any order,
// with one dash or two, values after a blank or "=".
TEST(ShellOptions, AcceptsEveryForm) {
    EnvironmentWindow none(nullptr);
    struct Case {
        const char* name;
        std::vector<const char*> words;
        ShellMode mode;
        int64_t delay;  // -1: none given
        bool fps;
        int32_t dragons;  // 0: none given
    } cases[] = {
        {"xscreensaver's own line",
         {"-root", "-mono", "-install", "-visual", "default", "-fps", "-delay", "20000"},
         ShellMode::Embed,
         20000,
         true,
         0},
        {"-window", {"-window", "-delay=0"}, ShellMode::Window, 0, false, 0},
        {"-window-id in hex",
         {"-window-id", "0x2a", "--dragons=3"},
         ShellMode::Embed,
         -1,
         false,
         3},
        {"-window-id=decimal", {"-window-id=42"}, ShellMode::Embed, -1, false, 0},
        {"settings before the mode",
         {"--dragons", "2", "--fullscreen", "--fps"},
         ShellMode::FullScreen,
         -1,
         true,
         2},
        {"two dashes everywhere",
         {"--root", "--mono", "--install", "--visual=best", "--delay", "5"},
         ShellMode::Embed,
         5,
         false,
         0},
        {"-- ends the options", {"--window", "--"}, ShellMode::Window, -1, false, 0},
        {"-no-fps after -fps", {"-fps", "-no-fps"}, ShellMode::Window, -1, false, 0},
        {"-h", {"-h"}, ShellMode::Help, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellOptions options;
        ASSERT_TRUE(accepts(c.words, options));
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.hasDelay ? options.delayMicroseconds : -1, c.delay);
        EXPECT_EQ(options.showFps, c.fps);
        EXPECT_EQ(options.overrides.hasDragons ? options.overrides.dragons : 0, c.dragons);
    }
    ShellOptions id;
    ASSERT_TRUE(accepts({"-window-id=0x3e00007"}, id));
    EXPECT_EQ(id.windowId, 0x3e00007ul);
}

// Each refusal names its option and, for a number, the range and the value given; main prints it
// after "emberspire: " and exits 2.
TEST(ShellOptions, RefusesBadWordsInOneStyle) {
    EnvironmentWindow none(nullptr);
    struct Case {
        std::vector<const char*> words;
        std::string error;
    } cases[] = {
        {{"--window-id"}, "--window-id needs a value (see emberspire --help)"},
        {{"--window-id", "0x"}, "--window-id must be 1 to 4294967295, not 0x"},
        {{"--window-id", "-5"}, "--window-id must be 1 to 4294967295, not -5"},
        {{"--window-id", "12z"}, "--window-id must be 1 to 4294967295, not 12z"},
        {{"--window-id", "0"}, "--window-id must be 1 to 4294967295, not 0"},
        {{"--delay", "-1"}, "--delay must be 0 to 10000000, not -1"},
        {{"-delay", "soon"}, "--delay must be 0 to 10000000, not soon"},
        {{"--max-fps", "0"}, "--max-fps must be above 0 and at most 1000, not 0"},
        {{"--max-fps=fast"}, "--max-fps must be above 0 and at most 1000, not fast"},
        {{"--bogus"}, "unknown option --bogus (see emberspire --help)"},
        {{"-bogus=3"}, "unknown option -bogus (see emberspire --help)"},
        {{"--fps=1"}, "--fps takes no value (see emberspire --help)"},
        {{"--samples", "-1"}, "--samples must be 0 to 16, not -1"},
        {{"--seed", "4294967296"}, "--seed must be 0 to 4294967295, not 4294967296"},
        {{"--record-deltas"}, "--record-deltas needs a value (see emberspire --help)"},
        {{"stray"}, "unexpected argument \"stray\" (see emberspire --help)"},
        {{"--window", "--", "--fps"}, "unexpected argument \"--fps\" (see emberspire --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        ShellOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.words, options, error));
        EXPECT_EQ(c.error, error);
    }
}

TEST(ShellOptions, FramePeriod) {
    EnvironmentWindow none(nullptr);
    ShellOptions plain;
    // The display paces a hardware renderer, up to 60 frames a second; a software renderer, or one
    // the display does not pace, keeps the 33 ms timer.
    EXPECT_DOUBLE_EQ(plain.framePeriod(true, false), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(plain.framePeriod(false, false), 0.033);
    EXPECT_DOUBLE_EQ(plain.framePeriod(true, true), 0.033);
    EXPECT_DOUBLE_EQ(plain.framePeriod(false, true), 0.033);
    ShellOptions delayed;
    ASSERT_TRUE(accepts({"-delay", "0"}, delayed));
    EXPECT_EQ(delayed.framePeriod(false, true), 0.0);
    EXPECT_EQ(delayed.framePeriod(true, false), 0.0);
    ShellOptions capped;
    ASSERT_TRUE(accepts({"--max-fps", "20"}, capped));
    EXPECT_DOUBLE_EQ(capped.framePeriod(true, false), 0.05);
    EXPECT_DOUBLE_EQ(capped.framePeriod(true, true), 0.05);
    ShellOptions both;
    ASSERT_TRUE(accepts({"--max-fps", "20", "--delay", "10000"}, both));
    EXPECT_DOUBLE_EQ(both.framePeriod(true, true), 0.01);
}

TEST(WindowId, DecimalOrHexadecimal) {
    unsigned long id = 0;
    EXPECT_TRUE(parseWindowId("0x3e00007", id));
    EXPECT_EQ(id, 0x3e00007ul);
    EXPECT_TRUE(parseWindowId("0X1F", id));
    EXPECT_EQ(id, 0x1Ful);
    EXPECT_TRUE(parseWindowId("010", id));
    EXPECT_EQ(id, 10ul);  // decimal, not octal
    EXPECT_FALSE(parseWindowId("", id));
    EXPECT_FALSE(parseWindowId(" 12", id));
    EXPECT_FALSE(parseWindowId("+12", id));
    EXPECT_FALSE(parseWindowId("99999999999999999999999", id));
}

}  // namespace
}  // namespace es
