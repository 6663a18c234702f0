// A platform for tests: records every seam call and serves the bitmaps and pictures a test gives
// it. It installs itself for its lifetime and then puts back the platform it replaced.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/platform.h"

namespace es::test {

struct RecordedMessage {
    std::string text;
    std::string caption;
    MessageOwner owner;
};

// A picture or bitmap as a test supplies it: `pixels` in the seam's layout (blue, green, red,
// unused for pictures with the bottom row first; red, green, blue for bitmaps with the top row
// first).
struct SuppliedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> pixels;
};

struct RecordingPlatform final : Platform {
    // Every call in order: "quit", "message", "loadBitmap", "releaseBitmap", "decodePicture",
    // "releasePicture", "queryCounter", "milliseconds".
    std::vector<std::string> calls;
    std::vector<RecordedMessage> messages;
    int quitRequests = 0;

    std::map<int, SuppliedImage> bitmaps;  // by resource id
    // Answer of every decodePicture call unless `pictureDecoder` is set; none fails the decoding.
    bool hasPicture = false;
    SuppliedImage picture;
    // When set, decodePicture and releasePicture go to this platform (a real decoder).
    Platform* pictureDecoder = nullptr;
    std::vector<std::vector<unsigned char>> decodedInputs;  // the bytes of each decodePicture call
    int outstandingBitmaps = 0;                             // loaded and not yet released
    int outstandingPictures = 0;                            // decoded and not yet released

    bool hasCounter = true;
    int64_t counter = 0;
    int64_t frequency = 1000000;
    uint32_t millisecondClock = 0;

    RecordingPlatform() : replaced(&platform()) { setPlatform(this); }
    ~RecordingPlatform() override { setPlatform(replaced); }
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;

    void requestQuit() override;
    void messageBox(const char* text, const char* caption, MessageOwner owner) override;
    bool loadBitmap(int id, BitmapImage& out) override;
    void releaseBitmap(BitmapImage& image) override;
    bool decodePicture(const unsigned char* bytes, uint32_t count, DecodedPicture& out) override;
    void releasePicture(DecodedPicture& picture) override;
    bool queryCounter(int64_t& count, int64_t& freq) override;
    uint32_t milliseconds() override;

    // "caption|text" of every message box so far, for compact expectations.
    std::vector<std::string> messageLines() const;
    void clear();

private:
    Platform* replaced;
};

}  // namespace es::test
