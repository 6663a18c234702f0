// Every Linux mode while its packs are still being read: a pack that is a FIFO is refused at once
// with its reason, and SIGTERM, SIGINT or SIGHUP end the start within a second, cleanly, even
// while the pack reader is held up in open(); and SIGHUP ends the running show as SIGTERM does. The
// modes: headless, X11 (a window, the root, the full screen) on a private Xvfb, Wayland (a window,
// the full screen) on a headless sway.
#include <gtest/gtest.h>

#include "wayland/WaylandHarness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace es {
namespace wayland {
namespace {

using desktop::Child;

// Xlib's None and Display are macros and types, hence the names.
enum class DrawsOn { Offscreen, X, Wayland };

struct Mode {
    const char* name;
    DrawsOn drawsOn;
    std::vector<std::string> args;
};

const Mode kModes[] = {
    {"headless", DrawsOn::Offscreen, {"--headless", "--frames", "3"}},
    {"x11 window", DrawsOn::X, {"--x11", "--window"}},
    {"x11 root", DrawsOn::X, {"--x11", "--root"}},
    {"x11 full screen", DrawsOn::X, {"--x11", "--fullscreen"}},
    {"wayland window", DrawsOn::Wayland, {"--wayland", "--window"}},
    {"wayland full screen", DrawsOn::Wayland, {"--wayland", "--fullscreen"}},
};

// A write lease on a file: another process's open() of it waits until the lease is given up (or
// the kernel breaks it, after 45 s by default), as with a file another program holds.
struct Lease {
    int fd = -1;

    bool take(const std::string& path) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~Lease() {
        if (fd < 0) return;
        fcntl(fd, F_SETLEASE, F_UNLCK);
        close(fd);
    }
};

struct StartUpFixture : ::testing::Test {
    desktop::Xvfb server;
    Compositor compositor;
    TempFolder config;
    TempFolder data;
    void (*earlierIo)(int) = SIG_DFL;

    void SetUp() override {
        std::string missing;
        if (!desktop::toolsPresent(missing) || !toolsPresent(missing))
            GTEST_SKIP() << missing << " is not installed";
        ASSERT_TRUE(server.start(320, 240)) << "Xvfb did not start";
        ASSERT_TRUE(compositor.startSway());
        for (const char* pack : {"c.kvr", "b1.kvr", "d.kvr"})
            ASSERT_TRUE(copyFile(test::shippedData() + "/" + pack, data.file(pack))) << pack;
        // The lease holder is told of every open() it holds up by SIGIO, which would end it.
        earlierIo = std::signal(SIGIO, SIG_IGN);
    }
    void TearDown() override { std::signal(SIGIO, earlierIo); }

    static bool copyFile(const std::string& from, const std::string& to) {
        int status = 0;
        desktop::run("cp '" + from + "' '" + to + "'", &status);
        return status == 0;
    }

    bool launch(Child& child, const Mode& mode) {
        std::vector<std::string> args = mode.args;
        args.insert(args.begin(), desktop::programPath());
        args.push_back("--data");
        args.push_back(data.path + "/");
        std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config.path};
        if (mode.drawsOn != DrawsOn::Wayland) return child.start(args, server.display, environment);
        for (const std::string& entry : compositor.environment()) environment.push_back(entry);
        return child.start(args, "", environment);
    }
};

TEST_F(StartUpFixture, APackThatIsAFifoIsRefusedAtOnceInEveryMode) {
    ASSERT_EQ(unlink(data.file("c.kvr").c_str()), 0);
    ASSERT_EQ(mkfifo(data.file("c.kvr").c_str(), 0600), 0);
    for (const Mode& mode : kModes) {
        Child child;
        ASSERT_TRUE(launch(child, mode)) << mode.name;
        EXPECT_EQ(child.wait(10.0), 1) << mode.name << " did not end:\n" << child.errors();
        EXPECT_NE(child.errors().find(data.path + "/c.kvr cannot be read: not a regular file"),
                  std::string::npos)
            << mode.name << ":\n"
            << child.errors();
    }
}

TEST_F(StartUpFixture, ASignalEndsTheStartWhileThePackReaderIsHeldUpInEveryMode) {
    const struct {
        int number;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const Mode& mode : kModes) {
        for (const auto& stop : signals) {
            const std::string what = std::string(mode.name) + ", " + stop.name;
            Lease lease;
            if (!lease.take(data.file("c.kvr")))
                GTEST_SKIP() << "no file leases here: " << std::strerror(errno);
            Child child;
            ASSERT_TRUE(launch(child, mode)) << what;
            desktop::sleepSeconds(0.5);
            ASSERT_TRUE(child.running()) << what << ":\n" << child.errors();
            child.signal(stop.number);
            EXPECT_EQ(child.wait(1.0), 0) << what << " did not end cleanly:\n" << child.errors();
            EXPECT_NE(child.errors().find("stopped by a signal while the packs were being read"),
                      std::string::npos)
                << what << ":\n"
                << child.errors();
        }
    }
}

// A closed terminal ends the show as cleanly as SIGTERM, once it runs too.
TEST_F(StartUpFixture, SighupEndsTheRunningShowCleanlyInEveryMode) {
    const std::string trace = data.file("trace.jsonl");
    for (const Mode& mode : kModes) {
        Child child;
        Mode running = mode;
        // Without a frame count the headless run goes on; its trace's first frame says it runs.
        if (mode.drawsOn == DrawsOn::Offscreen) {
            running.args = {"--headless", "--trace", trace};
        } else {
            running.args.push_back("--verbose");
        }
        ASSERT_TRUE(launch(child, running)) << mode.name;
        for (int i = 0; i < 80; ++i) {
            const bool started = mode.drawsOn == DrawsOn::Offscreen
                                     ? !readWholeFile(trace).empty()
                                     : child.errors().find("frames every") != std::string::npos;
            if (started || !child.running()) break;
            desktop::sleepSeconds(0.25);
        }
        desktop::sleepSeconds(0.3);
        ASSERT_TRUE(child.running()) << mode.name << ":\n" << child.errors();
        child.signal(SIGHUP);
        EXPECT_EQ(child.wait(3.0), 0) << mode.name << " did not end cleanly:\n" << child.errors();
        unlink(trace.c_str());
    }
}

}  // namespace
}  // namespace wayland
}  // namespace es
