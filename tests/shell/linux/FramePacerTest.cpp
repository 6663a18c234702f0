#include "shell/linux/FramePacer.h"

#include "shell/linux/ShellOptions.h"

#include <gtest/gtest.h>

namespace es {
namespace {

// One frame drawn for the slot at `next`, from `started` to `ended`: where the slot after it lies.
TEST(FramePacer, TheNextSlotFollowsThisOneAfterAtLeastTheFramesRestShare) {
    struct Case {
        const char* name;
        double period;
        double share;
        double next;  // the slot the frame was drawn for
        double started;
        double ended;
        double expected;
    } cases[] = {
        {"on time", 0.1, 0.0, 1.0, 1.0, 1.02, 1.1},
        {"woken late: the slots keep their grid", 0.1, 1.0 / 3, 1.0, 1.001, 1.02, 1.1},
        {"late within the slot", 0.1, 0.0, 1.0, 1.0, 1.09, 1.1},
        {"ends exactly on the next slot", 0.1, 0.0, 1.0, 1.0, 1.1, 1.1},
        {"ran past the next slot, no share: at once", 0.1, 0.0, 1.0, 1.0, 1.25, 1.25},
        {"within the slot, the share's rest fits", 0.033, 1.0 / 3, 1.0, 1.0, 1.024, 1.033},
        {"within the slot, the share rests longer", 0.033, 1.0 / 3, 1.0, 1.0, 1.03, 1.04},
        // A 49 ms frame in a 33 ms period: 65.3 ms a frame (15.3 fps, a quarter idle), where a
        // whole period's rest gave 82 ms (12.2 fps).
        {"ran past the slot: a third of its time", 0.033, 1.0 / 3, 1.0, 1.0, 1.049,
         1.049 + 0.049 / 3},
        {"a stopped process: no catching up", 0.1, 0.0, 1.0, 60.0, 60.02, 60.02},
        {"a stopped process, with a share", 0.1, 1.0 / 3, 1.0, 60.0, 60.03, 60.04},
        {"stopped within a frame: at most a second's rest", 0.1, 1.0 / 3, 1.0, 1.0, 60.0, 61.0},
        {"back to back paces nothing", 0.0, 1.0 / 3, 1.0, 1.0, 5.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        pacer.period = c.period;
        pacer.restShare = c.share;
        pacer.start(c.next);
        pacer.framed(c.started, c.ended);
        EXPECT_NEAR(pacer.next, c.expected, 1e-12);
    }
}

TEST(FramePacer, SaysWhenAFrameIsDueAndHowLongToSleepInWholeMilliseconds) {
    FramePacer pacer;
    pacer.period = 0.125;
    pacer.start(2.0);
    EXPECT_TRUE(pacer.due(2.0));
    EXPECT_EQ(pacer.waitMilliseconds(2.0), 0);
    pacer.framed(2.0, 2.0);
    EXPECT_FALSE(pacer.due(2.0625));
    // Rounded up, so that the sleep never ends before the slot.
    EXPECT_EQ(pacer.waitMilliseconds(2.0625), 63);
    EXPECT_EQ(pacer.waitMilliseconds(2.125 - 1.0 / 1024.0), 1);
    EXPECT_TRUE(pacer.due(2.125));

    FramePacer unpaced;
    unpaced.start(0.0);
    unpaced.framed(0.0, 0.0);
    EXPECT_TRUE(unpaced.due(-1.0));
}

// Every front end paces by the same rule: the rest share on a software renderer only, so that
// back to back (--delay 0) stays back to back and a display's pace is never cut short.
TEST(FramePacer, TheRestShareIsASoftwareRenderersAlone) {
    ShellOptions plain;
    const FramePacer software = framePacer(plain, true, true);
    EXPECT_DOUBLE_EQ(software.period, 0.033);
    EXPECT_DOUBLE_EQ(software.restShare, FramePacer::kSoftwareRestShare);
    const FramePacer hardware = framePacer(plain, true, false);
    EXPECT_DOUBLE_EQ(hardware.period, 1.0 / 60.0);
    EXPECT_EQ(hardware.restShare, 0.0);
}

}  // namespace
}  // namespace es
