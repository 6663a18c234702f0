#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "base/platform.h"
#include "shell/common/FrameClock.h"

namespace es {
namespace {

// A platform whose clocks the test sets by hand.
struct ClockPlatform final : Platform {
    bool hasCounter = true;
    int64_t count = 0;
    int64_t frequency = 0;
    uint32_t ms = 0;

    void requestQuit() override {}
    void messageBox(const char*, const char*, MessageOwner) override {}
    bool loadBitmap(int, BitmapImage&) override { return false; }
    void releaseBitmap(BitmapImage&) override {}
    bool decodePicture(const unsigned char*, uint32_t, DecodedPicture&) override { return false; }
    void releasePicture(DecodedPicture&) override {}
    bool queryCounter(int64_t& c, int64_t& f) override {
        c = count;
        f = frequency;
        return hasCounter;
    }
    uint32_t milliseconds() override { return ms; }
};

class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override { setPlatform(&fake); }
    void TearDown() override { setPlatform(nullptr); }
    ClockPlatform fake;
};

TEST_F(FrameClockTest, CounterModeMeasuresFromStart) {
    fake.count = 5'000'000;
    fake.frequency = 1'000'000;
    FrameClock clock;
    clock.start();
    EXPECT_TRUE(clock.usePerformanceCounter);
    EXPECT_EQ(clock.startCount, 5'000'000);
    EXPECT_DOUBLE_EQ(clock.secondsPerTick, 1e-6);
    fake.count = 5'250'000;
    EXPECT_DOUBLE_EQ(clock.now(), 250'000 * 1e-6);
}

TEST_F(FrameClockTest, NoCounterFallsBackToMilliseconds) {
    for (const bool hasCounter : {false, true}) {
        fake.hasCounter = hasCounter;
        fake.frequency = 0;  // a counter that reports no frequency is no counter
        fake.ms = 1000;
        FrameClock clock;
        clock.start();
        EXPECT_FALSE(clock.usePerformanceCounter);
        EXPECT_EQ(clock.frequency, 1000);
        EXPECT_EQ(clock.startMilliseconds, 1000u);
        fake.ms = 1250;
        EXPECT_DOUBLE_EQ(clock.now(), 250 * 0.001);
    }
}

TEST_F(FrameClockTest, MillisecondClockWrapsInUnsignedArithmetic) {
    fake.hasCounter = false;
    fake.ms = 0xFFFFFF00u;
    FrameClock clock;
    clock.start();
    fake.ms = 0x00000100u;  // 512 ms later, past the wrap
    EXPECT_DOUBLE_EQ(clock.now(), 512 * 0.001);
}

TEST_F(FrameClockTest, RestartClearsTheOldMode) {
    fake.count = 7;
    fake.frequency = 100;
    FrameClock clock;
    clock.start();
    fake.hasCounter = false;
    fake.ms = 40;
    clock.start();
    EXPECT_FALSE(clock.usePerformanceCounter);
    EXPECT_EQ(clock.startCount, 0);
    EXPECT_DOUBLE_EQ(clock.now(), 0.0);
}

TEST(FrameDeltaTest, ClampTable) {
    struct Case {
        const char* name;
        double raw;
        double expected;
    };
    const Case cases[] = {
        {"ordinary frame", 0.0311, 0.0311},
        {"exactly the limit", 0.1, 0.1},
        {"just over the limit", 0.1000001, 0.1},
        {"stall of seconds", 7.5, 0.1},
        {"zero", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampFrameDelta(c.raw), c.expected) << c.name;
    }
    EXPECT_EQ(clampFrameDelta(std::nan("")), 0.1) << "not a number";
}

TEST(FrameDeltaTest, FirstDeltaIsTimeSinceStartAndStallsGiveExactlyATenth) {
    FrameTiming timing;
    EXPECT_DOUBLE_EQ(timing.step(0.02), 0.02);  // first frame: the time since start
    EXPECT_DOUBLE_EQ(timing.step(0.05), 0.05 - 0.02);
    EXPECT_EQ(timing.step(6.05), 0.1);  // a six-second stall
    EXPECT_EQ(timing.previousFrameTime, 6.05);
    EXPECT_EQ(timing.frameDelta, 0.1);
}

}  // namespace
}  // namespace es
