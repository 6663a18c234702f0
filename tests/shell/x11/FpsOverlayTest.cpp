// The frame-rate overlay draws its figure, yellow on a dark backing, and nothing else: frames of
// the shipped show drawn with and without it, in a GLX window on a private Xvfb, are the same
// pixels outside its corner.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Settings.h"
#include "base/gl.h"
#include "base/platform.h"
#include "desktop/DesktopHarness.h"
#include "shell/common/ShowRunner.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/x11/FpsOverlay.h"
#include "shell/x11/GlxWindow.h"

namespace es {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 40;
constexpr double kDelta = 0.0311;

struct Frame {
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
    }
};

class FpsOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (!desktop::toolsPresent(missing)) GTEST_SKIP() << missing;
        ASSERT_TRUE(server.start(320, 240));
        display = server.connection;
        setPlatform(&linuxPlatform);
        const std::string data = test::shippedData();
        std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s/", data.c_str());
        settings.NumDragons = 3;
        settings.WantTrail = true;
    }

    void TearDown() override { setPlatform(nullptr); }

    // The show from the same seed for kFrames frames in a fresh window and context, the overlay
    // drawn after each when asked.
    Frame run(bool withOverlay) {
        GlxWindow window;
        const int screen = DefaultScreen(display);
        const ScreenRect rect{0, 0, kWidth, kHeight};
        const Window root = RootWindow(display, screen);
        EXPECT_TRUE(window.create(display, screen, root, rect, true, false, 0, log));
        ShowRunner show;
        EXPECT_TRUE(show.start(settings, 42, kWidth, kHeight)) << show.failure();
        FpsOverlay fps;
        if (withOverlay) {
            EXPECT_TRUE(fps.create(display, window.window));
        }
        for (int i = 1; i <= kFrames; ++i) {
            show.frame(kDelta);
            // Half a second a frame, so the figure shows from the third frame on.
            if (withOverlay) fps.draw(i * 0.5, rect, kWidth, kHeight);
            if (i < kFrames) window.present();
        }
        glFinish();
        Frame frame;
        frame.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        if (withOverlay) {
            EXPECT_NE(fps.picture.counter.text[0], '\0') << "the overlay had a figure to draw";
            overlayWidth = FpsPicture::kMargin + fps.picture.usedWidth * fps.picture.zoom;
            overlayHeight = FpsPicture::kMargin + fps.picture.usedHeight * fps.picture.zoom;
        }
        fps.release();
        show.stop();
        window.release(false, log);
        return frame;
    }

    desktop::Xvfb server;
    Display* display = nullptr;
    LinuxPlatform linuxPlatform;
    Settings settings;
    ShellLog log;
    int overlayWidth = 0;
    int overlayHeight = 0;
};

TEST_F(FpsOverlayTest, LeavesEveryPixelOutsideItsCornerAsTheShowDrewIt) {
    const Frame plain = run(false);
    const Frame overlaid = run(true);
    ASSERT_GT(overlayWidth, 0);
    int differing = 0;
    int inCorner = 0;
    int yellow = 0;
    int dark = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool same = std::memcmp(plain.at(x, y), overlaid.at(x, y), 3) == 0;
            if (x < overlayWidth && y < overlayHeight) {
                inCorner += same ? 0 : 1;
                const unsigned char* p = overlaid.at(x, y);
                if (x < FpsPicture::kMargin || y < FpsPicture::kMargin) continue;
                yellow += p[0] > 200 && p[1] > 200 && p[2] < 80 ? 1 : 0;
                dark += p[0] < 80 && p[1] < 80 && p[2] < 80 ? 1 : 0;
            } else {
                differing += same ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "pixels outside the overlay's " << overlayWidth << "x"
                            << overlayHeight << " corner changed";
    EXPECT_GT(inCorner, 0) << "the figure was drawn";
    // Yellow text on a dark backing, large enough to read.
    const int backing =
        (overlayWidth - FpsPicture::kMargin) * (overlayHeight - FpsPicture::kMargin);
    EXPECT_GT(yellow, 100) << "the figure is too small to read";
    EXPECT_GT(dark, backing / 2) << "the figure has no dark backing";
}

}  // namespace
}  // namespace es
