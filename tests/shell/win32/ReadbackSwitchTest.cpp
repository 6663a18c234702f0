/*
 * Checks that a switch of the form folder:frame is split at its last colon, so a drive letter's
 * colon stays in the folder.
 */
#include "shell/win32/ReadbackProbe.h"

#include <gtest/gtest.h>

namespace es {
namespace {

TEST(ReadbackSwitch, FolderMayHoldColons) {
    char folder[64];
    int32_t frame = 0;
    ASSERT_TRUE(parseReadbackSwitch("Z:\\tmp\\run:30", folder, sizeof folder, frame));
    EXPECT_STREQ(folder, "Z:\\tmp\\run");
    EXPECT_EQ(frame, 30);
}

TEST(ReadbackSwitch, RefusesMalformedText) {
    // Eight bytes hold the other folders here, so only the last text is refused for its length.
    char folder[8];
    int32_t frame = 0;
    for (const char* text :
         {"", "Z:\\tmp", "Z:\\tmp:", ":5", "dir:0", "dir:-3", "dir:5x", "a-very-long-folder:5"}) {
        EXPECT_FALSE(parseReadbackSwitch(text, folder, sizeof folder, frame)) << text;
    }
    EXPECT_FALSE(parseReadbackSwitch(nullptr, folder, sizeof folder, frame));
}

}  // namespace
}  // namespace es
