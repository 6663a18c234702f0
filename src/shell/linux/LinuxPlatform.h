// The platform seam on Linux: quit as a flag the frame loops read, message boxes as stderr lines,
// JPEG and PNG pictures through libjpeg-turbo and libpng, the monotonic clock, and bitmaps from
// the process's table of embedded bitmaps (shell/linux/BitmapTable.h).
#pragma once

#include "base/TextureLimits.h"
#include "base/platform.h"

namespace es {

struct LinuxPlatform : Platform {
    bool quitRequested = false;

    void requestQuit() override;
    // Writes the line "caption: text" to stderr.
    void messageBox(const char* text, const char* caption, MessageOwner owner) override;
    bool loadBitmap(int id, BitmapImage& out) override;
    void releaseBitmap(BitmapImage& image) override;
    // JPEG or PNG by their signatures, delivered upright as blue, green, red, unused with the
    // bottom row first. Pictures wider or taller than maxPictureSide are refused before anything
    // of their size is allocated; a JPEG whose scan data ends before its last row is refused. The
    // libraries print nothing; a picture that does not fit in memory is reported to the installed
    // platform's messageBox.
    bool decodePicture(const unsigned char* bytes, uint32_t count, DecodedPicture& out) override;
    void releasePicture(DecodedPicture& picture) override;
    // Nanoseconds of CLOCK_MONOTONIC.
    bool queryCounter(int64_t& count, int64_t& frequency) override;
    uint32_t milliseconds() override;

    uint32_t maxPictureSide = kMaxTextureSide;
};

}  // namespace es
