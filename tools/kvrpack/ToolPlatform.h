// The platform the pack tool runs the saver's readers on: message boxes are kept (never shown) so
// the tool can report them, a quit request is ignored (the tool ends on its own), and pictures,
// bitmaps and clocks come from the system's platform.
#pragma once

#include <string>
#include <vector>

#include "base/platform.h"

namespace es {

struct ToolMessage {
    std::string text;
    std::string caption;
};

struct ToolPlatform final : Platform {
    Platform& system;
    std::vector<ToolMessage> messages;

    // Installs itself for its lifetime.
    explicit ToolPlatform(Platform& systemPlatform);
    ~ToolPlatform() override;
    ToolPlatform(const ToolPlatform&) = delete;
    ToolPlatform& operator=(const ToolPlatform&) = delete;

    void requestQuit() override {}
    void messageBox(const char* text, const char* caption, MessageOwner owner) override;
    bool loadBitmap(int id, BitmapImage& out) override { return system.loadBitmap(id, out); }
    void releaseBitmap(BitmapImage& image) override { system.releaseBitmap(image); }
    bool decodePicture(const unsigned char* bytes, uint32_t count, DecodedPicture& out) override {
        return system.decodePicture(bytes, count, out);
    }
    void releasePicture(DecodedPicture& picture) override { system.releasePicture(picture); }
    bool queryCounter(int64_t& count, int64_t& frequency) override {
        return system.queryCounter(count, frequency);
    }
    uint32_t milliseconds() override { return system.milliseconds(); }

    // The first message since the last clear, or "" when there was none.
    std::string firstMessage() const;
    void clear() { messages.clear(); }
};

}  // namespace es
