#include "base/platform.h"

#include <cstdio>

namespace es {

namespace {

// Used only until a shell installs its own: reports on stderr and decodes nothing, so a
// mis-ordered start-up fails loudly instead of dereferencing nothing.
struct NullPlatform final : Platform {
    bool quit = false;
    void requestQuit() override { quit = true; }
    void messageBox(const char* text, const char* caption, MessageOwner) override {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
    bool loadBitmap(int, BitmapImage&) override { return false; }
    void releaseBitmap(BitmapImage& image) override { image = BitmapImage{}; }
    bool decodePicture(const unsigned char*, uint32_t, DecodedPicture&) override { return false; }
    void releasePicture(DecodedPicture& picture) override { picture = DecodedPicture{}; }
    bool queryCounter(int64_t&, int64_t&) override { return false; }
    uint32_t milliseconds() override { return 0; }
};

NullPlatform nullPlatform;
Platform* current = &nullPlatform;

}  // namespace

Platform& platform() { return *current; }

void setPlatform(Platform* p) { current = p ? p : &nullPlatform; }

void showError(const char* text) {
    current->messageBox(text, "Error!", MessageOwner::GlWindow);
    current->requestQuit();
}

}  // namespace es
