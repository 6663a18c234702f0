// The platform seam on Windows: the quit message, message boxes, the program's bitmap resources,
// the system picture service and the two clocks.
#pragma once

#include <windows.h>

#include "base/platform.h"

namespace es {

struct Win32Platform final : Platform {
    HINSTANCE instance = nullptr;
    HWND glWindow = nullptr;  // owner of MessageOwner::GlWindow boxes once it exists

    void requestQuit() override;
    void messageBox(const char* text, const char* caption, MessageOwner owner) override;
    bool loadBitmap(int id, BitmapImage& out) override;
    void releaseBitmap(BitmapImage& image) override;
    bool decodePicture(const unsigned char* bytes, uint32_t count, DecodedPicture& out) override;
    void releasePicture(DecodedPicture& picture) override;
    bool queryCounter(int64_t& count, int64_t& frequency) override;
    uint32_t milliseconds() override;
};

// The process's one Windows platform, installed by the entry point.
Win32Platform& win32Platform();

}  // namespace es
