#include "base/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder final : es::Platform {
    std::vector<std::string> calls;
    void requestQuit() override { calls.push_back("quit"); }
    void messageBox(const char* text, const char* caption, es::MessageOwner owner) override {
        calls.push_back(std::string(caption) + "|" + text +
                        (owner == es::MessageOwner::GlWindow ? "|gl" : "|none"));
    }
    bool loadBitmap(int, es::BitmapImage&) override { return false; }
    void releaseBitmap(es::BitmapImage&) override {}
    bool decodePicture(const unsigned char*, uint32_t, es::DecodedPicture&) override { return false; }
    void releasePicture(es::DecodedPicture&) override {}
    bool queryCounter(int64_t&, int64_t&) override { return false; }
    uint32_t milliseconds() override { return 0; }
};

TEST(Platform, ShowErrorShowsOwnedErrorBoxThenQuits) {
    Recorder recorder;
    es::setPlatform(&recorder);
    es::showError("Not a valid MS3D file!");
    es::setPlatform(nullptr);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0], "Error!|Not a valid MS3D file!|gl");
    EXPECT_EQ(recorder.calls[1], "quit");
}

}  // namespace
