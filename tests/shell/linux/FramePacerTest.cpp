#include "shell/linux/FramePacer.h"

#include <gtest/gtest.h>

namespace es {
namespace {

// One frame after a pacer started at 0 with its next slot at `next`: where the slot after it lies.
TEST(FramePacer, TheNextSlotFollowsThisOneOrRestsAWholePeriodAfterAnOverrun) {
    struct Case {
        const char* name;
        double period;
        double next;  // the slot the frame was drawn for
        double at;    // the time the overrun is measured from
        double expected;
    } cases[] = {
        {"on time", 0.1, 1.0, 1.02, 1.1},
        {"late within the slot", 0.1, 1.0, 1.09, 1.1},
        {"ends exactly on the next slot", 0.1, 1.0, 1.1, 1.1},
        {"ran past the next slot", 0.1, 1.0, 1.25, 1.35},
        {"a stopped process: no catching up", 0.1, 1.0, 60.0, 60.1},
        {"back to back paces nothing", 0.0, 1.0, 5.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        pacer.period = c.period;
        pacer.start(c.next);
        pacer.framed(c.at);
        EXPECT_DOUBLE_EQ(pacer.next, c.expected);
    }
}

TEST(FramePacer, SaysWhenAFrameIsDueAndHowLongToSleepInWholeMilliseconds) {
    FramePacer pacer;
    pacer.period = 0.125;
    pacer.start(2.0);
    EXPECT_TRUE(pacer.due(2.0));
    EXPECT_EQ(pacer.waitMilliseconds(2.0), 0);
    pacer.framed(2.0);
    EXPECT_FALSE(pacer.due(2.0625));
    // Rounded up, so that the sleep never ends before the slot.
    EXPECT_EQ(pacer.waitMilliseconds(2.0625), 63);
    EXPECT_EQ(pacer.waitMilliseconds(2.125 - 1.0 / 1024.0), 1);
    EXPECT_TRUE(pacer.due(2.125));

    FramePacer unpaced;
    unpaced.start(0.0);
    unpaced.framed(0.0);
    EXPECT_TRUE(unpaced.due(-1.0));
}

}  // namespace
}  // namespace es
