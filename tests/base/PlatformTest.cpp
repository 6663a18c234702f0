#include "base/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingPlatform.h"

namespace {

TEST(Platform, ShowErrorShowsOwnedErrorBoxThenQuits) {
    es::test::RecordingPlatform recorder;
    es::showError("Not a valid MS3D file!");
    ASSERT_EQ(recorder.calls, (std::vector<std::string>{"message", "quit"}));
    EXPECT_EQ(recorder.messageLines(), std::vector<std::string>{"Error!|Not a valid MS3D file!"});
    EXPECT_EQ(recorder.messages[0].owner, es::MessageOwner::GlWindow);
    EXPECT_EQ(recorder.quitRequests, 1);
}

}  // namespace
