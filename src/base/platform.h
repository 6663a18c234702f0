// The one seam between the portable show and the platform it runs on. Each shell installs its own
// Platform before building the scene; everything below shell/ reaches the system only through it.
#pragma once

#include <cstdint>

namespace es {

// A picture decoded by the platform's picture service: 32-bit pixels in memory order blue, green,
// red and an unused fourth byte, rows packed, the first row the picture's bottom row.
struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    unsigned char* bits = nullptr;
    void* handle = nullptr;  // the platform's own object behind `bits`, for releasePicture
};

// A bitmap resource of the program: 8-bit red, green, blue per pixel, rows packed, the first row
// the bitmap's top row (as a device context reads it pixel by pixel).
struct BitmapImage {
    int32_t width = 0;
    int32_t height = 0;
    unsigned char* rgb = nullptr;
    void* handle = nullptr;  // the platform's own object behind `rgb`, for releaseBitmap
};

enum class MessageOwner { None, GlWindow };

struct Platform {
    virtual ~Platform() = default;

    // Posts the quit message with code 0: the frame loop ends at its next turn.
    virtual void requestQuit() = 0;
    // A modal message box with an OK button.
    virtual void messageBox(const char* text, const char* caption, MessageOwner owner) = 0;
    // Loads bitmap resource `id`; false when the program has no such bitmap.
    virtual bool loadBitmap(int id, BitmapImage& out) = 0;
    virtual void releaseBitmap(BitmapImage& image) = 0;
    // Decodes a whole compressed picture file held in memory; false when it cannot be decoded.
    virtual bool decodePicture(const unsigned char* bytes, uint32_t count, DecodedPicture& out) = 0;
    virtual void releasePicture(DecodedPicture& picture) = 0;
    // The high-resolution counter; false when the system has none.
    virtual bool queryCounter(int64_t& count, int64_t& frequency) = 0;
    // The multimedia millisecond clock (wraps after 2^32 ms).
    virtual uint32_t milliseconds() = 0;
};

// The installed platform. Shells and tests install theirs before anything else runs.
Platform& platform();
void setPlatform(Platform* p);

// Message box owned by the OpenGL window with the caption "Error!", then the quit message.
void showError(const char* text);

}  // namespace es
