// A platform for reader tests: keeps every message box and quit request instead of showing them.
#pragma once

#include <string>
#include <vector>

#include "base/platform.h"

namespace es {

struct RecordingPlatform final : Platform {
    struct Message {
        std::string text;
        std::string caption;
    };
    std::vector<Message> messages;
    int quitRequests = 0;

    RecordingPlatform() { setPlatform(this); }
    ~RecordingPlatform() override { setPlatform(nullptr); }

    void requestQuit() override { ++quitRequests; }
    void messageBox(const char* text, const char* caption, MessageOwner) override {
        messages.push_back({text, caption});
    }
    bool loadBitmap(int, BitmapImage&) override { return false; }
    void releaseBitmap(BitmapImage& image) override { image = BitmapImage{}; }
    bool decodePicture(const unsigned char*, uint32_t, DecodedPicture&) override { return false; }
    void releasePicture(DecodedPicture& picture) override { picture = DecodedPicture{}; }
    bool queryCounter(int64_t&, int64_t&) override { return false; }
    uint32_t milliseconds() override { return 0; }
};

}  // namespace es
